// Reading and writing the NF-e settings of the management window: nfecfg.ini,
// the marker file homologa.def and the company row.

#include <QAbstractButton>
#include <QButtonGroup>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "CamposEmitente_p.h"
#include "CausasBanco.h"
#include "DbError.h"
#include "Dialogos.h"
#include "IniFile.h"
#include "PastaDados.h"
#include "RtlErrors.h"
#include "Utf8.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeWinCrypt.h"
#include "ZetaUtilTexto.h"
#include "pcnConversaoNota.h"
#include "untFuncoes.h"
#include "untGerenciarNFE.h"

namespace {

QString Q(const std::string& texto) { return QString::fromStdString(texto); }
std::string S(const QString& texto) { return texto.toStdString(); }

std::string Ambiente(const char* nome) {
  const char* valor = std::getenv(nome);
  return valor != nullptr ? valor : "";
}

// The checked button's position, or -1 when none is.
int Indice(const QButtonGroup* grupo) { return grupo->checkedId(); }
void Marcar(QButtonGroup* grupo, std::int64_t indice) {
  if (QAbstractButton* b = grupo->button(static_cast<int>(indice))) {
    b->setChecked(true);
  } else if (QAbstractButton* marcado = grupo->checkedButton()) {
    grupo->setExclusive(false);
    marcado->setChecked(false);
    grupo->setExclusive(true);
  }
}

// The memo's lines as a text stream (CR LF after each line), two upper-case
// hexadecimal digits per byte.
std::string MensagemParaHex(const QPlainTextEdit& memo) {
  std::string texto;
  const QString conteudo = memo.toPlainText();
  if (!conteudo.isEmpty())
    for (const QString& linha : conteudo.split('\n')) texto += S(linha) + "\r\n";
  return BytesToHexText(texto);
}

// The lines a stored message holds; a value that is not hexadecimal gives none.
QString HexParaMensagem(const std::string& hex) {
  std::string texto;
  if (!TentarHexParaTexto(hex, texto)) return {};
  QString linhas = Q(texto);
  linhas.replace("\r\n", "\n");
  if (linhas.endsWith('\n')) linhas.chop(1);
  return linhas;
}

// "./NFE" of the original settings: a folder beside the program, here in the data folder.
std::string PastaDeDados(const char* nome) { return (PastaDados() / nome).string() + "/"; }

// Where a certificate comes from on this system.
constexpr const char* kTextoCaminho =
    "Arquivo do certificado A1 (.pfx ou .p12), com a sua senha abaixo: usado direto do arquivo,\n"
    "ou importado uma vez para o repositório de certificados do usuário (~/.pki/nssdb,\n"
    "criado quando falta) no botão \"Importar\". Para um certificado do repositório,\n"
    "de um token ou de um cartão, deixe o arquivo vazio e escolha-o pelo número de série\n"
    "no botão \"...\" abaixo.";

}  // namespace

std::string ArquivoConfiguracaoNFe() { return (PastaDados() / "nfecfg.ini").string(); }
std::string ArquivoHomologacao() { return (PastaDados() / "homologa.def").string(); }

TContaEmailNFe LerContaEmailNFe() {
  return {Ambiente("FISCORA_EMAIL_HOST"), Ambiente("FISCORA_EMAIL_USUARIO"), Ambiente("FISCORA_EMAIL_REMETENTE"),
          Ambiente("FISCORA_EMAIL_COPIA")};
}

TSenhasSessaoNFe& SenhasSessaoNFe() {
  static TSenhasSessaoNFe senhas;
  return senhas;
}

void TfrmGerenciarNFE::LerConfiguracao() {
  const TMemIniFile ini(ArquivoConfiguracaoNFe());
  LerCertificado(ini);
  LerGeral(ini);
  // The environment comes before anything of the company row can fail, so a
  // production company never works in the wrong environment.
  LerAmbiente();
  LerWebService(ini);
  LerEmail(ini);
  LerEmpresa();
  AplicarEmail();
}

void TfrmGerenciarNFE::LerCertificado(const TMemIniFile& ini) {
  TConfiguracoesNFe& conf = ZetaNFe1.Configuracoes();
  edtNumSerie->setText(Q(ini.ReadString("Certificado", "NumSerie", "")));
  conf.Certificados().SetNumeroSerie(S(edtNumSerie->text()));
  edtNumSerie->setText(Q(conf.Certificados().NumeroSerie()));
  lblCaminho->setText(QString::fromUtf8(kTextoCaminho));
  lblSenha->setText(QStringLiteral("Senha do arquivo (guardada só nesta sessão)"));
  edtCaminho->setText(Q(ini.ReadString("Certificado", "Caminho", "")));
  edtSenha->setText(Q(SenhasSessaoNFe().Certificado));
  conf.Certificados().SetArquivoPFX(S(edtCaminho->text()));
  conf.Certificados().SetSenha(S(edtSenha->text()));
}

// Emission mode, saving, folders, proxy and the DANFE layout and logo.
void TfrmGerenciarNFE::LerGeral(const TMemIniFile& ini) {
  TConfiguracoesNFe& conf = ZetaNFe1.Configuracoes();
  Marcar(rgFormaEmissao, ini.ReadInteger("Geral", "FormaEmissao", 0));
  ckSalvar->setChecked(ini.ReadBool("Geral", "Salvar", true));
  edtPathLogs->setText(Q(ini.ReadString("Geral", "PathSalvar", "")));
  bool ok = false;
  const TpcnTipoEmissao forma = TextoParaTpEmis(ok, std::to_string(Indice(rgFormaEmissao) + 1));
  if (ok) conf.Geral().SetFormaEmissao(forma);
  conf.Geral().Salvar = ckSalvar->isChecked();
  conf.Arquivos().Salvar = true;
  conf.Arquivos().EmissaoPathNFe = true;
  conf.Arquivos().PathNFe = PastaDeDados("NFE");
  conf.Arquivos().PathEvento = PastaDeDados("NFE_EVENTO");

  edtProxyHost->setText(Q(ini.ReadString("Proxy", "Host", "")));
  edtProxyPorta->setText(Q(ini.ReadString("Proxy", "Porta", "")));
  edtProxyUser->setText(Q(ini.ReadString("Proxy", "User", "")));
  edtProxySenha->setText(Q(ini.ReadString("Proxy", "Pass", SenhasSessaoNFe().Proxy)));
  conf.WebServices().SetProxyHost(S(edtProxyHost->text()));
  conf.WebServices().SetProxyPort(S(edtProxyPorta->text()));
  conf.WebServices().SetProxyUser(S(edtProxyUser->text()));
  conf.WebServices().SetProxyPass(S(edtProxySenha->text()));

  Marcar(rgTipoDanfe, ini.ReadInteger("Geral", "DANFE", 0));
  edtLogoMarca->setText(Q(ini.ReadString("Geral", "LogoMarca", "")));
  if (ZetaNFe1.DANFE() != nullptr) {
    const TpcnTipoImpressao tipo = TextoParaTpImp(ok, std::to_string(Indice(rgTipoDanfe) + 1));
    if (ok) ZetaNFeDANFeRL1.SetTipoDANFE(tipo);
    ZetaNFeDANFeRL1.Logo = S(edtLogoMarca->text());
  }
}

// The state and the environment the radio shows; homologa.def forces the test environment.
void TfrmGerenciarNFE::LerWebService(const TMemIniFile& ini) {
  TConfiguracoesNFe& conf = ZetaNFe1.Configuracoes();
  // With no state chosen yet, the company's own (the authority that receives its notes).
  std::string ufEmpresa = "SP";
  if (qrEmpresa.Active() && !qrEmpresa.IsEmpty())
    if (const db::TField* uf = qrEmpresa.FindField("UF"); uf != nullptr && !utf8::Trim(uf->DisplayText()).empty())
      ufEmpresa = std::string(utf8::Trim(uf->DisplayText()));
  cbUF->setCurrentIndex(cbUF->findText(Q(ini.ReadString("WebService", "UF", ufEmpresa)), Qt::MatchFixedString));
  ckVisualizar->setChecked(ini.ReadBool("WebService", "Visualizar", false));
  conf.WebServices().SetUF(S(cbUF->currentText()));
  bool ok = false;
  const TpcnTipoAmbiente ambiente = TextoParaTpAmb(ok, std::to_string(Indice(rgTipoAmb) + 1));
  conf.WebServices().Ambiente = ok ? ambiente : taHomologacao;
  conf.WebServices().Visualizar = ckVisualizar->isChecked();
  edtArquivoCA->setText(Q(ini.ReadString("WebService", "ArquivoCA", "")));
  edtTabelaServicos->setText(Q(ini.ReadString("WebService", "TabelaServicos", "")));
  conf.WebServices().SetArquivoCA(S(edtArquivoCA->text()));
  conf.Arquivos().SetIniServicos(S(edtTabelaServicos->text()));
  if (std::filesystem::exists(ArquivoHomologacao())) {
    Marcar(rgTipoAmb, 1);
    conf.WebServices().Ambiente = taHomologacao;
  }
}

void TfrmGerenciarNFE::LerEmail(const TMemIniFile& ini) {
  edtSmtpHost->setText(Q(ini.ReadString("Email", "Host", "")));
  edtSmtpPort->setText(Q(ini.ReadString("Email", "Port", "")));
  edtSmtpUser->setText(Q(ini.ReadString("Email", "User", "")));
  edtSmtpPass->setText(Q(ini.ReadString("Email", "Pass", SenhasSessaoNFe().Email)));
  edtEmailAssunto->setText(Q(ini.ReadString("Email", "Assunto", "")));
  cbEmailSSL->setChecked(ini.ReadBool("Email", "SSL", false));
  mmEmailMsg->setPlainText(HexParaMensagem(ini.ReadString("Email", "Mensagem", "")));
}

// NFE of the company row: production when it reads as a number other than 0,
// the test environment otherwise (no row, a null, or a value that is no number).
void TfrmGerenciarNFE::LerAmbiente() {
  std::int64_t nfe = 0;
  try {
    qrEmpresa.Close();
    qrEmpresa.Open();
    nfe = qrEmpresa.FieldByName("NFE").AsInt64();
  } catch (const Exception&) {
    nfe = 0;
  }
  Marcar(rgTipoAmb, nfe != 0 ? 0 : 1);
}

// The emitter fields from the company row, still open from LerAmbiente. A
// column that cannot be read (a null included) stops the reading with an
// error that names it; COMPLEMENTO and NOME_CIDADE may be left as they were.
void TfrmGerenciarNFE::LerEmpresa() {
  std::string coluna;
  std::optional<TPartesFalha> falha;
  try {
    if (!qrEmpresa.Active()) qrEmpresa.Open();
    if (qrEmpresa.IsEmpty()) {
      falha = TPartesFalha{"nenhuma empresa cadastrada", {}};
    } else {
      for (const TCampoEmitente& c : kCamposEmitente) {
        try {
          (this->*c.Campo)->setText(Q(qrEmpresa.FieldByName(c.Coluna).AsString()));
        } catch (const Exception& e) {
          if (c.Opcional) continue;
          coluna = std::string(c.Coluna) + ": ";
          falha = PartesFalha(e);
          break;
        }
      }
    }
  } catch (const Exception& e) {
    falha = PartesFalha(e);
  }
  qrEmpresa.Close();
  if (falha)
    Dialogos().Excecao("Não foi possível ler os dados da empresa (" + coluna + falha->Causa + ")" +
                       (falha->Detalhe.empty() ? "" : "\n" + falha->Detalhe));
}

namespace {

// False only when the file is a PKCS#12 that the password does not open; a
// file that cannot be read is left to the command, which says why.
bool SenhaAbreArquivo(const std::string& arquivo, const std::string& senha) {
  try {
    return crypto::Pkcs12PasswordOpens(TDFeWinCrypt::LerArquivoPFX(arquivo), senha);
  } catch (const std::exception&) {
    return true;
  }
}

}  // namespace

bool TfrmGerenciarNFE::PedirSenhaCertificado() {
  TCertificadosConf& certificado = ZetaNFe1.Configuracoes().Certificados();
  const std::string arquivo = certificado.ArquivoPFX();
  if (arquivo.empty()) return true;
  // A password the certificate refuses is forgotten, so the next command asks
  // for it again instead of failing the same way for the whole session.
  const auto recusada = [&] {
    SenhasSessaoNFe().Certificado.clear();
    edtSenha->clear();
    certificado.SetSenha("");
    ExibirMensagem("Senha do certificado errada", "O arquivo " + arquivo + " não abre com a senha informada",
                   "A senha será pedida de novo", "!", "1");
  };
  if (!certificado.Senha().empty()) {
    if (SenhaAbreArquivo(arquivo, certificado.Senha())) return true;
    recusada();
    return false;
  }
  TPedidoTexto pedido;
  pedido.Legenda = "Certificado Digital";
  pedido.Rotulo = "Senha do certificado " + std::filesystem::path(arquivo).filename().string();
  pedido.Senha = true;
  const TRespostaTexto resposta = Dialogos().ConsultaTexto(pedido);
  if (resposta.Resultado != 1 || resposta.Texto.empty()) {
    // Not a wrong password: none was given.
    ExibirMensagem("Senha do certificado não informada", "Informe a senha do arquivo " + arquivo, "", "!", "1");
    return false;
  }
  if (!SenhaAbreArquivo(arquivo, resposta.Texto)) {
    recusada();
    return false;
  }
  SenhasSessaoNFe().Certificado = resposta.Texto;
  edtSenha->setText(Q(resposta.Texto));
  certificado.SetSenha(resposta.Texto);
  return true;
}

void TfrmGerenciarNFE::btnImportarCertClick() {
  const std::string arquivo(utf8::Trim(S(edtCaminho->text())));
  if (arquivo.empty()) {
    MsgAtencao("Escolha no botão \"...\" o arquivo do certificado (.pfx ou .p12) e informe a sua senha.", "!");
    return;
  }
  TDFeWinCrypt repositorio(*ZetaNFe1.SSL());
  std::string serie;
  try {
    serie = repositorio.ImportarPFX(TDFeWinCrypt::LerArquivoPFX(arquivo), S(edtSenha->text()));
  } catch (const EZetaDFeException& e) {
    MsgAtencao("Não foi possível importar o certificado " + arquivo +
                   ": o arquivo não pôde ser lido, não é um certificado A1 (.pfx ou .p12), a senha não confere ou "
                   "o repositório de certificados o recusou.\nConfira o arquivo escolhido e digite a senha do "
                   "certificado de novo.\nDetalhe: " +
                   e.what(),
               "!");
    return;
  }
  edtNumSerie->setText(Q(serie));
  edtCaminho->clear();
  edtSenha->clear();
  MsgAtencao("Certificado importado para o repositório " + repositorio.BancoCertificados() +
                 ".\nNúmero de série: " + serie + "\nClique em \"Salvar Configurações\" para usá-lo.",
             "!");
}

void TfrmGerenciarNFE::GravarConfiguracao() {
  TMemIniFile ini(ArquivoConfiguracaoNFe());
  TSenhasSessaoNFe& senhas = SenhasSessaoNFe();
  // Passwords stay in the session only; one left in the file by an older
  // version is taken out.
  senhas.Certificado = S(edtSenha->text());
  senhas.Proxy = S(edtProxySenha->text());
  senhas.Email = S(edtSmtpPass->text());

  ini.WriteString("Certificado", "Caminho", S(edtCaminho->text()));
  ini.DeleteKey("Certificado", "Senha");
  ini.WriteString("Certificado", "NumSerie", S(edtNumSerie->text()));

  ini.WriteInteger("Geral", "DANFE", Indice(rgTipoDanfe));
  ini.WriteInteger("Geral", "FormaEmissao", Indice(rgFormaEmissao));
  ini.WriteString("Geral", "LogoMarca", S(edtLogoMarca->text()));
  ini.WriteBool("Geral", "Salvar", ckSalvar->isChecked());
  ini.WriteString("Geral", "PathSalvar", S(edtPathLogs->text()));

  ini.WriteString("WebService", "UF", S(cbUF->currentText()));
  ini.WriteInteger("WebService", "Ambiente", Indice(rgTipoAmb));
  ini.WriteBool("WebService", "Visualizar", ckVisualizar->isChecked());
  ini.WriteString("WebService", "ArquivoCA", S(edtArquivoCA->text()));
  ini.WriteString("WebService", "TabelaServicos", S(edtTabelaServicos->text()));

  ini.WriteString("Proxy", "Host", S(edtProxyHost->text()));
  ini.WriteString("Proxy", "Porta", S(edtProxyPorta->text()));
  ini.WriteString("Proxy", "User", S(edtProxyUser->text()));
  ini.DeleteKey("Proxy", "Pass");

  for (const TCampoEmitente& c : kCamposEmitente) ini.WriteString("Emitente", c.Chave, S((this->*c.Campo)->text()));

  ini.WriteString("Email", "Host", S(edtSmtpHost->text()));
  ini.WriteString("Email", "Port", S(edtSmtpPort->text()));
  ini.WriteString("Email", "User", S(edtSmtpUser->text()));
  ini.DeleteKey("Email", "Pass");
  ini.WriteString("Email", "Assunto", S(edtEmailAssunto->text()));
  ini.WriteBool("Email", "SSL", cbEmailSSL->isChecked());
  ini.WriteString("Email", "Mensagem", MensagemParaHex(*mmEmailMsg));
  ini.UpdateFile();
}
