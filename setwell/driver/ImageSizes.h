#pragma once
// The size in pixels of a PNG, JPEG or GIF picture, read from its header (only the proportions
// matter to the page length; the picture itself is read by cups-filters' imagetoraster).

#include "RollPageLength.h"

#include <optional>
#include <string>
#include <vector>

// One page: the picture. nullopt, with *error set, for another kind of file or a damaged
// header.
std::optional<std::vector<PageBox>> ReadImageSize(const std::string& path, std::string* error);
