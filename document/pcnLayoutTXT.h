#pragma once
// The TXT record layout of a note: one line per TXT record, for the layout
// versions 1.10, 2.00, 3.10 and 4.00. A line is "<", the id of the generator
// group that opens the record, ">", blanks that align the record names, the
// record name and, per field, "|", the field's XML tag and "¨". The NF-e
// writer loads the lines of its note's version into its generator when it
// also writes the TXT output.

#include <string>
#include <string_view>

// The layout lines of the version, each upper-cased and followed by a line
// break, for exactly "1.10", "2.00", "3.10" or "4.00"; empty for any other text.
std::string LayoutTextForVersion(std::string_view versao);
// Appends the upper-cased line and a line break.
void AppendLayoutLine(std::string_view linha, std::string& texto);
