#pragma once
// Texts typed key by key into number fields, and what every field holds after
// them, whatever decimals its column keeps: ',' is the decimal mark and '.'
// only groups thousands. A digit or mark refused as typed is told; a text
// whose last thousands group is unfinished holds no value, and leaving the
// field with it says so and keeps the focus there. A whole-number field
// refuses the ',' of the texts that have one. An input box or a grid cell,
// read once confirmed, takes the same value; a text of which a field refuses
// a key it refuses whole, and an unfinished one it tells with the fields' box.

#include <string_view>

struct TNumeroDigitado {
  const char* texto;
  const char* valor;  // as stored ("1234.5"); empty: no value
  int recusas;        // keys refused, each told by a box
  bool incompleto;    // a thousands group unfinished
};

// clang-format off
inline constexpr TNumeroDigitado kNumerosDigitados[] = {
    {"1.500", "1500", 0, false},
    {"1.234", "1234", 0, false},
    {"1.000.000", "1000000", 0, false},
    {"1500", "1500", 0, false},
    {"1.234,5", "1234.5", 0, false},
    {"12,5", "12.5", 0, false},
    {"2.15", "", 0, true},
    {"1.00", "", 0, true},
    {"1.000.00", "", 0, true},
    {"1.2345", "1234", 1, false},   // a fourth digit in a group
    {"1234.5", "12345", 1, false},  // no thousands mark after four digits
    {"0.5", "5", 1, false},
    {"2,1,5", "2.15", 1, false},    // a second decimal mark
    {"15", "15", 0, false},
    {"2,15", "2.15", 0, false},
    {"1.234,56", "1234.56", 0, false},
    {",5", "0.5", 0, false},
    {"-1", "-1", 0, false},
};
// clang-format on

// The whole-number fields refuse the decimal mark itself.
inline bool TemDecimais(const TNumeroDigitado& n) {
  return std::string_view(n.texto).find(',') != std::string_view::npos;
}
