#pragma once
// How far an authorisation protocol read from a file can be trusted. Anyone
// can copy an unsigned protocol, and a signature on one proves only who holds
// the certificate, not that the authority issued it: the authorities sign with
// ordinary ICP-Brasil company certificates, which every company also holds. So
// a signed protocol never counts for more than an unsigned one, and one signed
// by the note's own emitter is a forgery.

#include <string>

struct TNFeLida;

// Judges the signer of a protocol whose key, digest and signature value
// already agree (FalhaProtocolo empty, CertificadoProtocolo set): a signer
// whose CNPJ root (or CPF) is the emitter's, or a certificate that does not
// chain to the trusted roots (the ICP-Brasil ones and `raizes`, a PEM file or
// folder, none when empty), fills FalhaProtocolo. Never raises.
void ConferirConfiancaProtocolo(TNFeLida& lida, const std::string& raizes);

// What the signature check says of a protocol that counts: who signed it (the
// holder's name and CNPJ from `certificadoBase64`) or that it carries no
// signature (empty certificate), and that only a query to the authority
// confirms the authorisation. Never raises.
std::string AvisoProtocolo(const std::string& certificadoBase64);
