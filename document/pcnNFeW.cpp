#include "pcnNFeW.h"

#include "Utf8.h"
#include "pcnNFe.h"

TNFeW::TNFeW(TNFe& nfe) : nfe_(nfe) {
  gerador_.SetTagsForaDoCaminho("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
  gerador_.Opcoes().QuebraLinha.assign(1, ';');  // line breaks in texts become ";"
}

bool TNFeW::BuildXml() {
  gerador_.ListaDeAlertas().clear();
  gerador_.SetArquivoFormatoXML("");
  WriteInfNFeGroups();
  return gerador_.ListaDeAlertas().empty();
}

void TNFeW::WriteInfNFeGroups() {
  const double versao = nfe_.infNFe.VersaoOuPadrao();
  WriteIde();
  WriteEmit();
  if (!utf8::Trim(nfe_.Avulsa.CNPJ).empty()) WriteAvulsa();
  if (!nfe_.Dest.CNPJCPF.empty() || !nfe_.Dest.idEstrangeiro.empty() || nfe_.Dest.EnderDest.UF == "EX" ||
      nfe_.Ide.mod != 65)
    WriteDest();
  if (!utf8::Trim(nfe_.Retirada.xLgr).empty()) WriteRetirada();
  if (!utf8::Trim(nfe_.Entrega.xLgr).empty()) WriteEntrega();
  WriteAutXML();
  WriteDet();
  WriteTotal();
  WriteTransp();
  WriteCobr();
  if (versao >= 4.0 || (versao >= 3.0 && nfe_.Ide.mod != 55)) WritePag();
  WriteInfAdic();
  WriteExporta();
  WriteCompra();
  WriteCana();
  if (versao >= 4.0) WriteInfRespTec();
}
