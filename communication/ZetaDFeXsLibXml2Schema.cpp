// Schema validation of the libxml2 signer, with the parsed schemas kept per file.

#include <filesystem>
#include <map>
#include <mutex>

#include "LibXml2_p.h"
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

}  // namespace

bool TDFeSSLXmlSignLibXml2::Validar(const std::string& conteudoXml, const std::string& arqSchema,
                                    std::string& msgErro) {
  msgErro.clear();
  const xs::DocPtr doc = xs::LerDocumento(conteudoXml);
  if (!doc || !xmlDocGetRootElement(doc.get())) {
    msgErro = kErroLeitura;
    return false;
  }
  return ValidarElemento(doc.get(), xmlDocGetRootElement(doc.get()), arqSchema, msgErro);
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
  const std::shared_ptr<xmlSchema> schema = ObterSchema(arqSchema, msgErro);
  if (!schema) return false;
  const xs::SchemaValidCtxtPtr validacao(xmlSchemaNewValidCtxt(schema.get()));
  if (!validacao) {
    msgErro = "Erro: Não foi possivel criar um contexto para o Schema";
    return false;
  }
  xs::CapturaErros erros;
  xmlSchemaSetValidStructuredErrors(validacao.get(), &xs::CapturaErros::Registrar, &erros);
  const int resultado = elemento == xmlDocGetRootElement(documento)
                            ? xmlSchemaValidateDoc(validacao.get(), documento)
                            : xmlSchemaValidateOneElement(validacao.get(), elemento);
  if (resultado == 0) return true;
  msgErro = erros.Houve() ? std::to_string(erros.Codigo()) + " - " + erros.Mensagem()
                          : "Erro indefinido, ao validar o Documento com o Schema";
  return false;
}
