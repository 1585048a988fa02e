#pragma once
// crierbox --preview NUMBER|FILE [--plain]: a bulletin rendered as the
// callers see it, on standard output. An argument of digits only is a
// conference number (its bulletin as the options' code set names it, the
// ANSI file of ccAnsi); anything else is a file, read in every code set.
// In colour each cell's attribute is spelled as an SGR sequence and each
// CP437 character as its UTF-8 glyph; plain, only the glyphs.
#include "bulletin/renderer.h"

#include <iosfwd>
#include <string>
#include <vector>

// 0 when the bulletin was written out; 1 when the conference or the file
// does not exist or cannot be read, or standard output fails, with one
// line on `errors` saying why.
int runPreview(const std::string& target, bool colours, std::ostream& out, std::ostream& errors);

void writeRendered(const std::vector<RenderedLine>& lines, bool colours, std::ostream& out);
