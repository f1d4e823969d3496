// The game's one way out to pages outside it (store pages, the comment e-mail): an address set in the
// scene, opened with the platform's URL handler. A page the game does not have yet is an empty
// address; its button shows disabled, and a call that still comes opens nothing and says so.
#pragma once

#include <string>
#include <string_view>

/// Opens `url`; for an empty one writes "<what>: no page is set; nothing is opened". True when the
/// address was handed to the platform.
bool OpenExternalPage(const std::string& url, std::string_view what);

/// Percent-encodes text for a URL's query: letters, digits and "-._~" stay, every other byte
/// (UTF-8 included) becomes %XX, so "&", "#", "?", "=" and spaces cannot cut the address.
std::string PercentEncode(std::string_view text);
