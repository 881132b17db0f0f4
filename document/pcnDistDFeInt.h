#pragma once
// The request of the national distribution service, distDFeInt, in one of its
// three forms: the documents after the last sequence number received
// (distNSU), one document by its sequence number (consNSU) or one note by its
// key (the key group, consChNFe).
//
// One object per request: create it, set tpAmb, cUFAutor, CNPJCPF and one of
// NSU, chNFe or ultNSU, call BuildXml and take Gerador().ArquivoFormatoXML().
// Bad data never raises: it becomes alerts.

#include <cstdint>
#include <string>

#include "pcnConversaoNota.h"
#include "pcnGerador.h"

class TDistDFeInt {
 public:
  TDistDFeInt(std::string versao, std::string atributoNamespace, std::string tagEnvelope, std::string tagGrupoChave,
              std::string tagChave, bool incluirCUFAutor);

  TGerador& Gerador() { return gerador_; }
  const TGerador& Gerador() const { return gerador_; }

  TpcnTipoAmbiente tpAmb = taProducao;
  std::int32_t cUFAutor = 0;  // not written when 0
  std::string CNPJCPF;
  // Sequence numbers as digits, up to 15 of them; a text that is no such
  // number is sent as 0.
  std::string ultNSU;
  std::string NSU;
  std::string chNFe;
  std::string Versao;
  std::string AtributoNamespace;  // written as it stands into the root start tag
  std::string TagEnvelope;        // element around the message; empty for none
  std::string TagGrupoChave;
  std::string TagChave;
  bool IncluirCUFAutor = false;

  // NSU first, then chNFe, else ultNSU decides the form. True when this build
  // raised no alert.
  [[nodiscard]] bool BuildXml();

 private:
  void WriteNSU(std::string_view grupo, std::string_view id, std::string_view tag, std::string_view numero,
                std::string_view descricao);

  TGerador gerador_;
};

// A sequence number in the 15 digits the service expects: the text read as a
// non-negative 64-bit number, 0 when it is not one. A number of more than 15
// digits keeps them all (the generator's length check then raises its alert).
std::string NSUComZeros(std::string_view numero);
