// Schema validation of the libxml2 signer, with the parsed schemas kept per file.

#include <libxml/xmlreader.h>

#include <climits>
#include <filesystem>
#include <map>
#include <mutex>

#include "LibXml2_p.h"
#include "PrologoXml_p.h"
#include "ZetaDFeXsLibXml2.h"

namespace {

constexpr const char* kErroLeitura = "Erro: Falha ao interpretar o XML \"xmlParseDoc\"";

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

}  // namespace

bool TDFeSSLXmlSignLibXml2::Validar(const std::string& conteudoXml, const std::string& arqSchema,
                                    std::string& msgErro) {
  msgErro.clear();
  xs::Preparar();
  if (conteudoXml.size() > static_cast<std::size_t>(INT_MAX)) {
    msgErro = kErroLeitura;
    return false;
  }
  // The text is checked as it is read, whatever its size: the reader keeps
  // only the node it stands on, so memory stays bounded by the schema. The
  // schema and the validation context outlive the reader, which unplugs from
  // the context when freed.
  // A DTD, which a fiscal document never carries, is refused as unreadable
  // before the reader would read it whole.
  if (!xs::RecusaDoPrologo(conteudoXml).empty()) {
    msgErro = kErroLeitura;
    return false;
  }
  xs::CapturaErros erros;
  const Validacao v = NovaValidacao(arqSchema, erros, msgErro);
  if (!v.contexto) return false;
  const xs::TextReaderPtr leitor(
      xmlReaderForMemory(conteudoXml.data(), static_cast<int>(conteudoXml.size()), nullptr, nullptr, XML_PARSE_NONET));
  if (!leitor || xmlTextReaderSchemaValidateCtxt(leitor.get(), v.contexto.get(), 0) != 0) {
    msgErro = "Erro: Não foi possivel criar um contexto para o Schema";
    return false;
  }
  int lido = 0;
  bool dtd = false;
  // A DTD, which a fiscal document never carries, is refused as unreadable
  // before anything it declares is used.
  while (!dtd && (lido = xmlTextReaderRead(leitor.get())) == 1)
    dtd = xmlTextReaderNodeType(leitor.get()) == XML_READER_TYPE_DOCUMENT_TYPE;
  if (dtd || lido < 0 || erros.FalhaLeitura()) {
    msgErro = kErroLeitura;
    return false;
  }
  if (xmlTextReaderIsValid(leitor.get()) == 1) return true;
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
