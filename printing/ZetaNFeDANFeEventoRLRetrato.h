#pragma once
// The event printout: one A4 sheet per registered event of a note (correction
// letter, cancellation, recipient's manifestation, EPEC, cancellation by
// substitution; any other type prints every block under the title "NOME DO
// EVENTO"). The note, when given, adds the emitter and recipient blocks; the
// note's identification comes from the event's key. The bands are built once;
// AoPreparar fills them from the event and the component's options.

#include <string>
#include <vector>

#include "ControlesModelo.h"
#include "TemplatesDANFe.h"

class TfrlDANFeEventoRLRetrato : public TfrlDANFeEventoRL {
 public:
  TfrlDANFeEventoRLRetrato();

  void AoPreparar() override;

  // The bands, for the layout rules and the tests.
  relatorio::TBanda *rlbCabecalho, *rlbNFe, *rlbEvento, *rlbJustificativa, *rlbEmitente, *rlbDestinatario, *rlbCondUso,
      *rlbCorrecao, *rlbUsuario;

 private:
  struct TParte {
    modelo::TCampo Nome, CNPJCPF, Endereco, Bairro, CEP, Municipio, Fone, UF, IE;
  };

  void CriarCabecalho();
  void CriarNFe();
  void CriarEvento();
  void CriarTextos();
  relatorio::TBanda& CriarParte(const std::string& titulo, TParte& parte);
  void CriarRodape();

  void AjustarBandas();
  void PreencherCabecalho();
  void PreencherNFe();
  void PreencherEvento();
  void PreencherTextos();
  void PreencherRodape();
  void PosicionarMarcaDagua();

  std::vector<relatorio::TBanda*> bandas_;
  relatorio::TBanda* referencia_ = nullptr;  // the watermark is centred on its upper half
  relatorio::TImagem* logo_ = nullptr;
  relatorio::TImagem* marcaDagua_ = nullptr;
  relatorio::TRotulo* titulo_ = nullptr;
  relatorio::TRotulo* semValor_ = nullptr;
  relatorio::TRotulo* consulte_ = nullptr;
  modelo::TCampo modelo_, serie_, numero_, mesAno_, chave_;
  relatorio::TCodigoBarras* codigoBarras_ = nullptr;
  relatorio::TRotulo* tituloEvento_ = nullptr;
  modelo::TCampo orgao_, ambiente_, dataEvento_, evento_, descricao_, sequencia_, versao_, status_, protocolo_,
      dataRegistro_;
  relatorio::TQuadro* quadroJustificativa_ = nullptr;
  relatorio::TMemo* justificativa_ = nullptr;
  TParte emitente_, destinatario_;
  relatorio::TRotulo* tituloCondUso_ = nullptr;
  relatorio::TQuadro* quadroCondUso_ = nullptr;
  relatorio::TMemo* condUso_ = nullptr;
  relatorio::TRotulo* tituloCorrecao_ = nullptr;
  relatorio::TQuadro* quadroCorrecao_ = nullptr;
  relatorio::TMemo* correcao_ = nullptr;
  relatorio::TRotulo* impressao_ = nullptr;
  relatorio::TRotulo* sistema_ = nullptr;
};
