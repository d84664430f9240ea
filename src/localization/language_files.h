#pragma once
// The language files the game ships, as paths relative to the asset folder,
// in the order a scene hands them to LocalizationManager::languageFiles.

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 6> kShippedLanguageFiles = {
    "lang/en.xml",  // 0 English
    "lang/pt.xml",  // 1 Portuguese
    "lang/fr.xml",  // 2 French
    "lang/it.xml",  // 3 Italian
    "lang/es.xml",  // 4 Spanish
    "lang/de.xml",  // 9 German
};
