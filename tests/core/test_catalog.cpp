/*
 * Appending one artist to a fresh State raises ArtistCount to 1.
 */
#include <gtest/gtest.h>

#include "core/catalog.h"

using namespace musalbum;

TEST(Catalog, PlaceholderBuilds)
{
    State s;
    AppendArtist(s, "A");
    EXPECT_EQ(s.ArtistCount, 1);
}
