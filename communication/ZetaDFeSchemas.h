#pragma once
// Where the published XML Schemas of the layout are found when the
// configuration names no folder of its own.

#include <string>

// The "Schemas" folder beside the program when there is one (an installed
// program), else the schema folder of the resources the program was built
// from. Ends with "/".
std::string PastaSchemasPadrao();
