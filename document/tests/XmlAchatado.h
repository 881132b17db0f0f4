#pragma once
// Written XML as one line that is easy to compare: groups as "name[...]",
// fields as "tag=value" (or "tag" alone when only the order matters), in the
// order written. Attributes are dropped.

#include <initializer_list>
#include <string>
#include <string_view>

// With no tags given every value is kept; otherwise only those tags keep theirs.
inline std::string AchatarXml(const std::string& xml, std::initializer_list<std::string_view> comValor = {}) {
  const auto mantem = [&](std::string_view tag) {
    if (comValor.size() == 0) return true;
    for (std::string_view t : comValor)
      if (t == tag) return true;
    return false;
  };
  std::string out;
  const auto separar = [&out] {
    if (!out.empty() && out.back() != '[') out += ' ';
  };
  std::size_t p = 0;
  while ((p = xml.find('<', p)) != std::string::npos) {
    const std::size_t fim = xml.find('>', p);
    std::string tag = xml.substr(p + 1, fim - p - 1);
    p = fim + 1;
    if (tag.front() == '/') {
      out += ']';
      continue;
    }
    if (tag.back() == '/') {  // an empty field
      tag.pop_back();
      separar();
      out += tag + (mantem(tag) ? "=" : "");
      continue;
    }
    tag = tag.substr(0, tag.find(' '));
    const std::string fecha = "</" + tag + ">";
    separar();
    // "<g></g>" is an empty group: the generator writes empty fields as "<f/>".
    if (p < xml.size() && xml[p] == '<') {
      out += tag + '[';
      continue;
    }
    const std::size_t fimValor = xml.find(fecha, p);
    out += tag;
    if (mantem(tag)) out += "=" + xml.substr(p, fimValor - p);
    p = fimValor + fecha.size();
  }
  return out;
}
