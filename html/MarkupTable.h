// The fixed markup of the Insert and Format commands.
#pragma once

#include <span>

#include "platform/api/types.h"
#include "res/resource.h"

struct MarkupRow {
    WORD id;
    LPCWSTR opening;  // null: no opening text
    LPCWSTR closing;  // null: no closing text
};

std::span<const MarkupRow> FixedMarkup();
const MarkupRow* FindFixedMarkup(WORD id);

constexpr int TemplateMaxChars = 128;
inline constexpr WCHAR TemplateClosing[] = u"\r\n</body>\r\n</html>\r\n";
