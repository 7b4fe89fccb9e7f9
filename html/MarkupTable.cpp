/*
 * Maps command ids to the fixed text placed before and after a selection or caret, either as the
 * whole table or one row at a time.
 */
#include "html/MarkupTable.h"

namespace {

// Either side may be null, so users of a row must test both; the line break has only closing text,
// the image only opening text.
constexpr MarkupRow Rows[] = {
    {ID_HEADING_1, u"<h1>", u"</h1>"},
    {ID_HEADING_2, u"<h2>", u"</h2>"},
    {ID_HEADING_3, u"<h3>", u"</h3>"},
    {ID_HEADING_4, u"<h4>", u"</h4>"},
    {ID_HEADING_5, u"<h5>", u"</h5>"},
    {ID_HEADING_6, u"<h6>", u"</h6>"},
    {ID_BOLD, u"<b>", u"</b>"},
    {ID_ITALIC, u"<i>", u"</i>"},
    {ID_PARAGRAPH, u"<p>", u"</p>"},
    {ID_LINE_BREAK, nullptr, u"<br />"},
    {ID_ANCHOR, u"<a href=\"\">", u"</a>"},
    {ID_UNDERLINE, u"<u>", u"</u>"},
    {ID_IMAGE, u"<img src=\"\" alt=\"\" border=0>", nullptr},
    {ID_HORIZONTAL_RULE, u"<hr />", nullptr},
    {ID_NON_BREAKING_SPACE, u"&nbsp;", nullptr},
    {ID_COMMENT, u"<!-- ", u" -->"},
    {ID_PREFORMAT, u"<pre>", u"</pre>"},
    {ID_CODE, u"<code>", u"</code>"},
    {ID_UNORDERED_LIST, u"<ul>\r\n\t<li>", u"\r\n</ul>"},
    {ID_ORDERED_LIST, u"<ol>\r\n\t<li>", u"\r\n</ol>"},
    {ID_SPAN, u"<span class=\"\">", u"</span>"},
    {ID_DIVISION, u"<div align=\"\">", u"</div>"},
};

}  // namespace

std::span<const MarkupRow> FixedMarkup() { return Rows; }

// Scans in table order and returns null for an id without fixed markup. The row found is static
// and must not be freed.
const MarkupRow* FindFixedMarkup(WORD id) {
    for (const MarkupRow& row : Rows)
        if (row.id == id) return &row;
    return nullptr;
}
