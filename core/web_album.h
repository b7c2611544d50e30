// The web album: its pages, its playlists and the writer of the whole site.
#pragma once
#include "playlists.h"
#include "site_pages.h"
#include "site_writer.h"
