// The interface text table (Russian and English) and the language detection.
#pragma once
#include <string>
#include <vector>

namespace musalbum {

// Number of entries: 0..55 as the program always had them, 56 the capacity message.
constexpr int TextCount = 57;
// Entry 56: New album or New song at the capacity of 201.
constexpr int TextCapacity = 56;

// Texts[N][LangIndex]: column 0 Russian, column 1 English, UTF-8.
extern const char* const Texts[TextCount][2];

constexpr unsigned char LangRussian = 0;
constexpr unsigned char LangEnglish = 1;

// Text N in language lang, as bytes.
std::string Text(int n, unsigned char lang);

// English unless some entry of the system's language list is exactly "Русский".
unsigned char DetectLanguage(const std::vector<std::string>& systemLanguageNames);

}  // namespace musalbum
