#pragma once
#include <string>
#include <string_view>

#include "tools/collector/Summary.h"

namespace collector {

/// The dashboard: one self-contained HTML page with inline SVG plots (no scripts, no outside fetches).
/// Every text that came from records is escaped.
std::string RenderDashboard(const Summary& summary);

/// Text safe inside HTML elements and quoted attributes.
std::string HtmlEscape(std::string_view text);

}  // namespace collector
