// Building the message text: headers, the part tree and Base64 bodies.

#include <algorithm>
#include <array>
#include <string_view>

#include "Base64.h"
#include "Clock.h"
#include "DateTime.h"
#include "Random.h"
#include "Utf8.h"
#include "ZetaMail.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string_view NomeCharset(TMimeChar c) {
  switch (c) {
    case CP1252:
      return "windows-1252";
    case ISO_8859_1:
      return "ISO-8859-1";
    case UTF_8:
      break;
  }
  return "UTF-8";
}

// Our texts are UTF-8; another charset gets their single-byte form ("?" for a
// character it cannot hold).
std::string Converter(std::string_view texto, TMimeChar c) {
  if (c == CP1252) return utf8::ToCp1252(texto);
  if (c == ISO_8859_1) {
    std::string r;
    for (std::size_t p = 0; p < texto.size();) {
      const char32_t cp = utf8::Next(texto, p);
      r += cp <= 0xFF ? static_cast<char>(static_cast<unsigned char>(cp)) : '?';
    }
    return r;
  }
  return std::string(texto);
}

bool SoAscii(std::string_view texto) {
  return std::all_of(texto.begin(), texto.end(), [](char ch) { return static_cast<unsigned char>(ch) < 128; });
}

// A header text with characters beyond ASCII as encoded words (RFC 2047, "B"),
// each short enough for a header line and never splitting a character.
std::string CodificarCabecalho(std::string_view texto, TMimeChar c) {
  if (SoAscii(texto)) return std::string(texto);
  std::string r;
  std::string pedaco;
  const auto fechar = [&] {
    if (pedaco.empty()) return;
    if (!r.empty()) r += "\r\n ";
    r += "=?" + std::string(NomeCharset(c)) + "?B?" + crypto::EncodeBase64(Converter(pedaco, c)) + "?=";
    pedaco.clear();
  };
  for (std::size_t p = 0; p < texto.size();) {
    const std::size_t n = utf8::CharSize(texto, p);
    if (pedaco.size() + n > 36) fechar();
    pedaco.append(texto.substr(p, n));
    p += n;
  }
  fechar();
  return r;
}

// '"name" <address>' with the name encoded; other entries as they are.
std::string CodificarEndereco(const std::string& entrada, TMimeChar c) {
  if (entrada.size() > 1 && entrada.front() == '"') {
    const std::size_t fim = entrada.find('"', 1);
    if (fim != std::string::npos && !SoAscii(entrada.substr(1, fim - 1)))
      return CodificarCabecalho(entrada.substr(1, fim - 1), c) + entrada.substr(fim + 1);
  }
  return entrada;
}

std::string ListaEnderecos(const std::vector<std::string>& lista, TMimeChar c) {
  std::string r;
  for (const std::string& e : lista) {
    if (!r.empty()) r += ",\r\n ";
    r += CodificarEndereco(e, c);
  }
  return r;
}

std::string Base64EmLinhas(std::string_view bytes) {
  const std::string b64 = crypto::EncodeBase64(bytes);
  std::string r;
  for (std::size_t p = 0; p < b64.size(); p += 76) {
    r.append(b64, p, 76);
    r += kCrLf;
  }
  return r;
}

std::string DataRfc(TDateTime agora, int offsetMinutos) {
  static constexpr std::array<const char*, 7> dias{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> meses{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const TDateTimeParts d = DecodeDateTime(agora);
  const int offset = offsetMinutos < 0 ? -offsetMinutos : offsetMinutos;
  char texto[64];
  std::snprintf(texto, sizeof texto, "%s, %d %s %04d %02d:%02d:%02d %c%02d%02d",
                dias[static_cast<std::size_t>(DayOfWeek(agora) - 1)], d.Day,
                meses[static_cast<std::size_t>(d.Month - 1)], d.Year, d.Hour, d.Minute, d.Second,
                offsetMinutos < 0 ? '-' : '+', offset / 60, offset % 60);
  return texto;
}

struct TipoPorExtensao {
  std::string_view extensao;
  std::string_view tipo;
};
constexpr std::array<TipoPorExtensao, 12> kTipos{{{"pdf", "application/pdf"},
                                                  {"xml", "application/xml"},
                                                  {"zip", "application/zip"},
                                                  {"png", "image/png"},
                                                  {"jpg", "image/jpeg"},
                                                  {"jpeg", "image/jpeg"},
                                                  {"gif", "image/gif"},
                                                  {"bmp", "image/bmp"},
                                                  {"txt", "text/plain"},
                                                  {"htm", "text/html"},
                                                  {"html", "text/html"},
                                                  {"csv", "text/csv"}}};

std::string TipoDoArquivo(const std::string& nome) {
  const std::size_t ponto = nome.rfind('.');
  if (ponto != std::string::npos) {
    const std::string ext = utf8::AsciiLower(nome.substr(ponto + 1));
    for (const TipoPorExtensao& t : kTipos)
      if (t.extensao == ext) return std::string(t.tipo);
  }
  return "application/octet-stream";
}

// One part of the tree: its header lines and either a body or children.
struct Parte {
  std::vector<std::string> cabecalho;
  std::string corpo;
  std::string subtipoMultipart;  // "mixed", "alternative", "related"; empty for a leaf
  std::vector<Parte> filhos;
};

std::string Fronteira() {
  std::string r = "=_ZetaMail_";
  for (int i = 0; i < 4; ++i) r += std::to_string(100000 + Random::Next(900000));
  return r;
}

void Codificar(const Parte& parte, std::string& saida) {
  if (parte.subtipoMultipart.empty()) {
    for (const std::string& linha : parte.cabecalho) saida += linha + "\r\n";
    saida += kCrLf;
    saida += parte.corpo;
    return;
  }
  const std::string fronteira = Fronteira();
  saida += "Content-Type: multipart/" + parte.subtipoMultipart + ";\r\n boundary=\"" + fronteira + "\"\r\n\r\n";
  for (const Parte& filho : parte.filhos) {
    saida += "--" + fronteira + "\r\n";
    Codificar(filho, saida);
  }
  saida += "--" + fronteira + "--\r\n";
}

Parte ParteTexto(const std::vector<std::string>& linhas, std::string_view subtipo, std::string_view descricao,
                 TMimeChar charset) {
  std::string texto;
  for (const std::string& l : linhas) texto += l + "\r\n";
  Parte p;
  p.cabecalho = {"Content-Type: text/" + std::string(subtipo) + "; charset=" + std::string(NomeCharset(charset)),
                 "Content-Transfer-Encoding: base64", "Content-Disposition: inline",
                 "Content-Description: " + std::string(descricao)};
  p.corpo = Base64EmLinhas(Converter(texto, charset));
  return p;
}

Parte ParteAnexo(const TMailAttachment& anexo, bool comId, TMimeChar charset) {
  const std::string nome = CodificarCabecalho(anexo.NomeArquivo, charset);
  Parte p;
  p.cabecalho = {"Content-Type: " + TipoDoArquivo(anexo.NomeArquivo) + ";\r\n name=\"" + nome + "\"",
                 "Content-Transfer-Encoding: base64",
                 std::string("Content-Disposition: ") + (anexo.Disposicao == daEmbutido ? "inline" : "attachment") +
                     ";\r\n filename=\"" + nome + "\"",
                 "Content-Description: " + CodificarCabecalho(anexo.Descricao, charset)};
  if (comId) p.cabecalho.push_back("Content-ID: <" + anexo.Descricao + ">");
  p.corpo = Base64EmLinhas(anexo.Conteudo);
  return p;
}

std::string Juntar(const std::vector<std::string>& linhas) {
  std::string r;
  for (const std::string& l : linhas) r += l + "\r\n";
  return r;
}

}  // namespace

void TZetaMail::MontarMensagem() {
  if (OnBeforeMailProcess) OnBeforeMailProcess(*this);
  Processo(pmsStartProcess);
  Processo(pmsConfigHeaders);

  const TMimeChar cs = DefaultCharset;
  const std::string remetente = utf8::Trim(FromName).empty() ? From : "\"" + FromName + "\" <" + From + ">";
  std::vector<std::string> cabecalho{"From: " + CodificarEndereco(remetente, cs)};
  if (!Para.empty()) cabecalho.push_back("To: " + ListaEnderecos(Para, cs));
  if (!Copia.empty()) cabecalho.push_back("CC: " + ListaEnderecos(Copia, cs));
  cabecalho.push_back("Subject: " + CodificarCabecalho(Subject, cs));
  cabecalho.push_back("Date: " + DataRfc(Clock::Now(), Clock::UtcOffsetMinutes()));
  if (!ResponderPara.empty()) cabecalho.push_back("Reply-To: " + ListaEnderecos(ResponderPara, cs));
  if (!Organization.empty()) cabecalho.push_back("Organization: " + CodificarCabecalho(Organization, cs));
  if (Priority == MP_high) cabecalho.insert(cabecalho.end(), {"X-Priority: 1", "X-MSMail-Priority: High"});
  if (Priority == MP_low) cabecalho.insert(cabecalho.end(), {"X-Priority: 5", "X-MSMail-Priority: Low"});

  std::vector<std::string> extras = CabecalhosExtras;
  const std::string deCodificado = CodificarEndereco(remetente, cs);
  if (ReadingConfirmation) {
    extras.insert(extras.begin(), "Disposition-Notification-To: " + deCodificado);
    if (DeliveryConfirmation) extras.insert(extras.begin(), "Return-Receipt-To: " + deCodificado);
  }
  cabecalho.insert(cabecalho.end(), extras.begin(), extras.end());
  cabecalho.push_back("X-Mailer: Synapse - ZetaMail");
  cabecalho.push_back("MIME-Version: 1.0");

  Processo(pmsAddingMimeParts);
  const bool alternativa = IsHTML && !CorpoHTML.empty() && !CorpoTexto.empty();
  Parte raiz;
  raiz.subtipoMultipart = alternativa ? "alternative" : "mixed";
  if (!CorpoTexto.empty()) raiz.filhos.push_back(ParteTexto(CorpoTexto, "plain", "Message text", cs));
  Parte* pai = &raiz;
  if (alternativa) {
    raiz.filhos.push_back(Parte{{}, {}, "related", {}});
    pai = &raiz.filhos.back();
  }
  std::string html;
  if (IsHTML && !CorpoHTML.empty()) {
    pai->filhos.push_back(ParteTexto(CorpoHTML, "html", "HTML text", cs));
    html = utf8::AsciiLower(Juntar(CorpoHTML));
  }
  for (const TMailAttachment& anexo : Anexos) {
    const bool comId = !html.empty() && html.find(":" + utf8::AsciiLower(anexo.Descricao)) != std::string::npos;
    pai->filhos.push_back(ParteAnexo(anexo, comId, IDECharset));
  }

  mensagemGerada_ = Juntar(cabecalho);
  Codificar(raiz, mensagemGerada_);
}
