#pragma once
// Reading a note so that what a valid signature vouches for is exactly what
// the program reads. The text is parsed once, hardened (no DTD, no entity
// beyond the predefined ones, no network), and checked to hold nothing but the
// note: an NFe (infNFe, its Signature, the consumer note's infNFeSupl) or an
// nfeProc (that NFe and its protNFe). Any other element, a second infNFe, a
// signature that names another element, or an unexpected group inside the
// signature or the protocol is refused. The model reader gets only the
// elements the signature was checked over (infNFe found by namespace, with the
// Id the Reference names), written anew by the program, so no spelling the
// signature ignores can change what is read.

#include <cstddef>
#include <future>
#include <optional>
#include <string>
#include <string_view>

struct TNFeLida {
  // What the model reader reads: the checked NFe (and, for a processed note,
  // its nfeProc and protNFe) written anew by the program, infNFe with only
  // what its layout places (see ZetaNFeTextoModelo_p.h).
  std::string Texto;
  // The parsed tree being freed; waited for when this is destroyed.
  std::future<void> Liberacao;
  // The signature's certificate (Base64), empty for an unsigned note.
  std::string Certificado;
  // Read from the parsed tree of infNFe, never from text: the access key (Id
  // without "NFe"), the emitter's CNPJ or CPF, and the signature's DigestValue
  // (Base64, blanks removed).
  std::string Chave;
  std::string Emitente;
  std::string DigestValue;
  // The NFe carries a Signature with a signature value.
  bool Assinada = false;
  bool Processada = false;
  // The note carries a protNFe.
  bool ComProtocolo = false;
  // Only when read with `conferir`: why the signature does not vouch for infNFe
  // (digest, SignatureValue over SignedInfo with the certificate inside, or a
  // holder whose CNPJ root is not the emitter's); empty when it does or the
  // note is unsigned. The chain of the certificate is not judged here.
  std::string FalhaAssinatura;
  // Only when read with `conferir`: the signature matches infNFe (reference,
  // digest and SignatureValue), whoever holds its certificate.
  bool AssinaturaConfere = false;
  // Only when read with `conferir`: why the protNFe does not count (key or
  // digest of another note, its own signature failing, its certificate not
  // chaining to the ICP-Brasil roots or the roots file given, or belonging to
  // the emitter; see ZetaNFeProtocoloConfianca.h); empty when it counts or
  // there is none.
  std::string FalhaProtocolo;
  // The certificate (Base64) of the protocol's signature once that verifies;
  // whether it chains to a trusted root is judged by LerNFeSegura.
  std::string CertificadoProtocolo;
  // Only from LerAssinaturaComoEscrita: what the text holds outside what the
  // signature covers that a reader may show (a second infNFe, a group the
  // layout does not place, an attribute its DTD adds); the signature is then
  // not judged. Empty when nothing.
  std::string ForaDaAssinatura;
  // With FalhaProtocolo: the canonical NFe element (see ElementoNFeCanonico),
  // the note to keep without the protocol.
  std::string ElementoNFe;
};

// Raises EZetaNFeException "XML inválido: ..." for a text that is not
// well-formed or carries a DTD, "NFe não encontrada no XML" for another root
// element, and "Conteúdo não aceito na NF-e: ..." for anything beyond the note.
// With `conferir` the signatures are verified as well (FalhaAssinatura,
// FalhaProtocolo), a protocol's chain against the ICP-Brasil roots and
// `raizes` (a PEM file or folder; none when empty), and the access key must
// name the note (see ZetaNFeChaveDaNota_p.h). Every element of infNFe
// must stand where the layout places it (see pcnLeiauteNFe.h), or the note is
// refused. A UTF-8 byte-order mark in front is passed over.
TNFeLida LerNFeSegura(std::string_view xml, bool conferir = false, const std::string& raizes = "");

// LerNFeSegura with `conferir`, but leaving what the note says unjudged (its
// elements' places and values, its key against its fields; Texto stays
// empty): the signature is told apart from the content of a note no reader
// takes.
TNFeLida LerAssinaturaNFe(std::string_view xml, const std::string& raizes);

// For a text that LerAssinaturaNFe refuses for how it is written (a DTD, a
// namespace prefix, an attribute in a namespace, a group the note does not
// hold): whether the note's own signature matches what it signs all the same,
// judged as the layout's verifier judges it: the text read without its DTD
// (see xs::LerDocumentoComoEscrito), the one infNFe found by namespace, and
// the one Reference naming its Id and matching it. Anything a reader may show
// outside what the signature covers fills ForaDaAssinatura alone; else fills
// Assinada, Certificado, Chave, Emitente, DigestValue, AssinaturaConfere and
// FalhaAssinatura (the signer is not judged), and a protocol is judged as
// LerNFeSegura judges it (ComProtocolo, FalhaProtocolo, CertificadoProtocolo;
// `raizes` as there). Raises EZetaNFeException "XML inválido: ..." for a text
// no verifier reads, or one that reads only with what its DTD declares, and
// for a signature with more than one Reference, before digesting anything.
TNFeLida LerAssinaturaComoEscrita(std::string_view xml, const std::string& raizes);

// The canonical NFe element of a note, with its namespace declared on it, for
// the schema and signature checks; raises what LerNFeSegura raises. Apart,
// since a load that is never checked against the schema does not need it.
std::string ElementoNFeCanonico(std::string_view xml);

// The byte offset (from 0) of the first byte that is not valid UTF-8.
std::optional<std::size_t> PosicaoUtf8Invalido(std::string_view texto);
// Raises EZetaNFeException "XML inválido: o byte 0xNN na posição N não é UTF-8
// válido" for the first such byte.
void ConferirUtf8(std::string_view texto);
