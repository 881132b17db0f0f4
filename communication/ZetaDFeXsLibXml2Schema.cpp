// Schema validation of the libxml2 signer, with the parsed schemas kept per file.

#include <libxml/parserInternals.h>

#include <climits>
#include <filesystem>
#include <map>
#include <mutex>

#include "LibXml2_p.h"
#include "ZetaDFeXsLibXml2.h"

namespace {

constexpr const char* kErroLeitura = "Erro: Falha ao interpretar o XML \"xmlParseDoc\"";

// Below this size a text is parsed into a tree and the tree validated. The
// stream's validator of libxml2 2.9 keeps 152 bytes of an element whose
// content ends incomplete (an invalid note), so it serves only the texts
// whose tree would cost far more.
constexpr std::size_t kLerEmFluxoAPartirDe = 8u << 20;

struct SchemaGuardado {
  std::shared_ptr<xmlSchema> schema;
  std::filesystem::file_time_type alteracao;
  std::uintmax_t tamanho = 0;
};

// A file's schema, parsed again when the file changes. Schemas are only read
// once parsed, so several threads may validate with one at the same time.
std::shared_ptr<xmlSchema> ObterSchema(const std::string& arquivo, std::string& msgErro) {
  static std::mutex trava;
  static std::map<std::string, SchemaGuardado> schemas;
  std::error_code erro;
  const auto alteracao = std::filesystem::last_write_time(arquivo, erro);
  const auto tamanho = std::filesystem::file_size(arquivo, erro);
  const std::lock_guard<std::mutex> guarda(trava);
  const auto achado = schemas.find(arquivo);
  if (achado != schemas.end() && achado->second.alteracao == alteracao && achado->second.tamanho == tamanho)
    return achado->second.schema;

  xs::CapturaErros erros;
  const xs::SchemaParserCtxtPtr contexto(xmlSchemaNewParserCtxt(arquivo.c_str()));
  if (!contexto) {
    msgErro = "Error: não foi possivel criar um contexto de validação para o Schema";
    return nullptr;
  }
  xmlSchemaSetParserStructuredErrors(contexto.get(), &xs::CapturaErros::Registrar, &erros);
  std::shared_ptr<xmlSchema> schema(xmlSchemaParse(contexto.get()), xs::Free{});
  if (!schema) {
    msgErro = "Erro: Schema inválido";
    return nullptr;
  }
  schemas[arquivo] = {schema, alteracao, tamanho};
  return schema;
}

// A validation context with the schema it reads, which must outlive it.
struct Validacao {
  std::shared_ptr<xmlSchema> schema;
  xs::SchemaValidCtxtPtr contexto;
};

// The file's schema ready to validate, its errors caught; an empty context
// with the reason in msgErro when it cannot be.
Validacao NovaValidacao(const std::string& arqSchema, xs::CapturaErros& erros, std::string& msgErro) {
  Validacao v;
  v.schema = ObterSchema(arqSchema, msgErro);
  if (!v.schema) return v;
  v.contexto.reset(xmlSchemaNewValidCtxt(v.schema.get()));
  if (!v.contexto) {
    msgErro = "Erro: Não foi possivel criar um contexto para o Schema";
    return v;
  }
  xmlSchemaSetValidStructuredErrors(v.contexto.get(), &xs::CapturaErros::Registrar, &erros);
  return v;
}

std::string MensagemInvalido(const xs::CapturaErros& erros) {
  return erros.Houve() ? std::to_string(erros.Codigo()) + " - " + erros.Mensagem()
                       : "Erro indefinido, ao validar o Documento com o Schema";
}

void AnotarDTD(void* dados, const xmlChar*, const xmlChar*, const xmlChar*) { *static_cast<bool*>(dados) = true; }

}  // namespace

bool TDFeSSLXmlSignLibXml2::Validar(const std::string& conteudoXml, const std::string& arqSchema,
                                    std::string& msgErro) {
  msgErro.clear();
  xs::Preparar();
  if (conteudoXml.size() > static_cast<std::size_t>(INT_MAX)) {
    msgErro = kErroLeitura;
    return false;
  }
  if (conteudoXml.size() < kLerEmFluxoAPartirDe) {
    const xs::DocPtr doc = xs::LerDocumento(conteudoXml);
    if (!doc || !xmlDocGetRootElement(doc.get())) {
      msgErro = kErroLeitura;
      return false;
    }
    return ValidarElemento(doc.get(), xmlDocGetRootElement(doc.get()), arqSchema, msgErro);
  }
  // A big text is checked as it is read, with no tree built: its tree costs
  // more than the check itself. The reader's only handler notes a DTD, which
  // a fiscal document never carries and which is refused as unreadable.
  xs::CapturaErros erros;
  const Validacao v = NovaValidacao(arqSchema, erros, msgErro);
  if (!v.contexto) return false;
  xmlSchemaValidCtxt* validacao = v.contexto.get();
  bool dtd = false;
  int resultado = -1;
  if (const xs::ParserCtxtPtr leitura(xmlNewParserCtxt()); leitura) {
    xmlCtxtUseOptions(leitura.get(), XML_PARSE_NONET | XML_PARSE_HUGE);
    xmlParserInputBufferPtr bytes = xmlParserInputBufferCreateStatic(
        conteudoXml.data(), static_cast<int>(conteudoXml.size()), XML_CHAR_ENCODING_NONE);
    xmlParserInputPtr entrada = bytes ? xmlNewIOInputStream(leitura.get(), bytes, XML_CHAR_ENCODING_NONE) : nullptr;
    if (!entrada && bytes) xmlFreeParserInputBuffer(bytes);
    if (entrada && inputPush(leitura.get(), entrada) >= 0) {
      xmlSAXHandler leitor{};
      leitor.initialized = XML_SAX2_MAGIC;
      leitor.internalSubset = AnotarDTD;
      xmlSAXHandler* proprio = leitura->sax;
      leitura->sax = &leitor;
      leitura->userData = &dtd;
      if (xmlSchemaSAXPlugPtr plug = xmlSchemaSAXPlug(validacao, &leitura->sax, &leitura->userData)) {
        xmlParseDocument(leitura.get());
        xmlSchemaSAXUnplug(plug);
        resultado = leitura->wellFormed ? (xmlSchemaIsValid(validacao) == 1 ? 0 : 1) : -1;
      }
      // The context frees its own handler, never ours.
      leitura->sax = proprio;
      leitura->userData = leitura.get();
    } else if (entrada) {
      xmlFreeInputStream(entrada);
    }
  }
  if (dtd || erros.FalhaLeitura() || resultado < 0) {
    msgErro = kErroLeitura;
    return false;
  }
  if (resultado == 0) return true;
  msgErro = MensagemInvalido(erros);
  return false;
}

bool TDFeSSLXmlSignLibXml2::ValidarArvore(const TArvoreXml& arvore, const std::string& arqSchema,
                                          std::string& msgErro) {
  msgErro.clear();
  if (!arvore.Documento()) {
    msgErro = kErroLeitura;
    return false;
  }
  return ValidarElemento(arvore.Documento(), arvore.Elemento(), arqSchema, msgErro);
}

bool TDFeSSLXmlSignLibXml2::ValidarElemento(xmlDoc* documento, xmlNode* elemento, const std::string& arqSchema,
                                            std::string& msgErro) {
  xs::CapturaErros erros;
  const Validacao v = NovaValidacao(arqSchema, erros, msgErro);
  if (!v.contexto) return false;
  const int resultado = elemento == xmlDocGetRootElement(documento)
                            ? xmlSchemaValidateDoc(v.contexto.get(), documento)
                            : xmlSchemaValidateOneElement(v.contexto.get(), elemento);
  if (resultado == 0) return true;
  msgErro = MensagemInvalido(erros);
  return false;
}
