/*
 * Tests the NFe settings object: its defaults, the rules its setters apply to values, the link
 * between the overall SSL library and its three parts, the folders built from the data folder and
 * the separation switches, and saving to and loading from INI files, including key order and
 * passwords. PastaDadosTeste points the FISCORA_DADOS environment variable at a temporary folder,
 * so relative paths resolve inside it and the folder methods create directories there. Each folder
 * test creates that object before any path is resolved. Preencher puts a non-default value in
 * every group, and the INI tests then compare what was written with what is read back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "ArquivosTeste.h"
#include "Clock.h"
#include "DateTime.h"
#include "IniFile.h"
#include "ZetaDFeComponente.h"
#include "ZetaNFeConfiguracoes.h"

namespace {

// Points the data folder (the program's folder on Linux) at a scratch folder.
class PastaDadosTeste {
 public:
  // setenv with overwrite 1 replaces any value already set. The destructor removes the variable
  // when the object goes out of scope, so later tests do not see this scratch folder.
  PastaDadosTeste() { setenv("FISCORA_DADOS", dir_.Path().c_str(), 1); }
  ~PastaDadosTeste() { unsetenv("FISCORA_DADOS"); }
  // The trailing slash lets expectations append relative parts directly, as in Pasta() + "Docs/".
  std::string Pasta() const { return dir_.Path().string() + "/"; }

 private:
  // Members are initialised before the constructor body runs, so Path() is already valid when the
  // constructor calls setenv.
  TempDir dir_{"fiscora-dados"};
};

// The factory lambda receives the owning component and hands it to the settings. Settings with an
// owner get default folders, while an unowned TConfiguracoesNFe leaves PathSalvar empty, as
// Defaults checks.
std::unique_ptr<TZetaDFe> NovoComponente() {
  return std::make_unique<TZetaDFe>([](TZetaDFe& dono) { return std::make_unique<TConfiguracoesNFe>(&dono); });
}

}  // namespace

// The NFe subclass differs from the base TConfiguracoes in its INI section ("NFe" against "") and
// its services resource name.
TEST(Configuracoes, Defaults) {
  TConfiguracoesNFe c;
  EXPECT_EQ(c.SecaoIni, "NFe");
  EXPECT_EQ(c.WebServices().NomeRecurso, "ZetaNFeServicos");
  EXPECT_EQ(TConfiguracoes().SecaoIni, "");
  EXPECT_EQ(TConfiguracoes().WebServices().NomeRecurso, "ZetaServicos");
  EXPECT_EQ(c.Geral().SSLLib(), libNone);
  EXPECT_EQ(c.Geral().SSLCryptLib(), cryNone);
  EXPECT_EQ(c.Geral().FormaEmissaoCodigo(), 1);
  EXPECT_TRUE(c.Geral().Salvar);
  EXPECT_EQ(c.Geral().FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  EXPECT_FALSE(c.Geral().IdentarXML);
  EXPECT_EQ(c.Geral().ModeloDFCodigo(), 55);
  EXPECT_EQ(c.Geral().VersaoDF, ve400);
  EXPECT_EQ(c.Geral().IdCSC(), "");
  EXPECT_TRUE(c.Geral().CamposFatObrigatorios);
  EXPECT_EQ(c.WebServices().UF(), "SP");
  // The state code follows the state: SP gives 35, and later in these tests RJ gives 33 and MG
  // gives 31.
  EXPECT_EQ(c.WebServices().UFCodigo(), 35);
  EXPECT_EQ(c.WebServices().AmbienteCodigo(), 2);
  EXPECT_EQ(c.WebServices().Tentativas(), 5);
  // The default interval of 1000 is also the floor that SetIntervaloTentativas enforces in
  // ValueRules.
  EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1000u);
  EXPECT_EQ(c.WebServices().AguardarConsultaRet, 0u);
  EXPECT_EQ(c.WebServices().TimeOut(), 5000);
  EXPECT_EQ(c.WebServices().QuebradeLinha, "|");
  EXPECT_EQ(c.WebServices().SSLType(), LT_all);
  EXPECT_FALSE(c.WebServices().Salvar);
  EXPECT_TRUE(c.Certificados().VerificarValidade);
  EXPECT_TRUE(c.Arquivos().Salvar);
  EXPECT_TRUE(c.Arquivos().OrdenacaoPath.empty());
  EXPECT_EQ(c.RespTec().IdCSRT, 0);
  // Without an owner component the default folders stay empty.
  EXPECT_EQ(c.Arquivos().PathSalvar(), "");
}

// Setters normalise their input or fall back to a default instead of storing bad values.
TEST(Configuracoes, ValueRules) {
  TConfiguracoesNFe c;
  auto& ws = c.WebServices();
  // Each of these inputs leaves the state at SP with code 35. The state was SP before each call,
  // so this loop cannot tell a reset to SP from keeping the earlier value.
  for (const char* uf : {"sp", "XX", " RJ", ""}) {
    ws.SetUF(uf);
    EXPECT_EQ(ws.UF(), "SP") << uf;
    EXPECT_EQ(ws.UFCodigo(), 35) << uf;
  }
  ws.SetUF("RJ");
  EXPECT_EQ(ws.UFCodigo(), 33);

  // Zero and negative retry counts give 5, while positive counts are kept as given.
  const std::pair<int, int> tentativas[] = {{0, 5}, {-3, 5}, {1, 1}, {9, 9}};
  for (auto [dado, esperado] : tentativas) {
    ws.SetTentativas(dado);
    EXPECT_EQ(ws.Tentativas(), esperado) << dado;
  }
  // Intervals below 1000 are raised to 1000: 0 and 999 both give 1000, and 1001 is kept.
  const std::pair<unsigned, unsigned> intervalos[] = {{0, 1000}, {999, 1000}, {1000, 1000}, {1001, 1001}};
  for (auto [dado, esperado] : intervalos) {
    ws.SetIntervaloTentativas(dado);
    EXPECT_EQ(ws.IntervaloTentativas(), esperado) << dado;
  }

  auto& g = c.Geral();
  // The CSC id is trimmed and left-padded with zeros to six digits. "12" becomes "000012", a
  // non-numeric "abc" becomes "000000", and " 001234 " becomes "001234".
  const std::pair<const char*, const char*> ids[] = {{"12", "000012"}, {"abc", "000000"}, {" 001234 ", "001234"}};
  for (auto [dado, esperado] : ids) {
    g.SetIdCSC(dado);
    EXPECT_EQ(g.IdCSC(), esperado) << dado;
  }
  // The CSC is trimmed on both sides.
  g.SetCSC("  segredo  ");
  EXPECT_EQ(g.CSC(), "segredo");
  // A format with no %...% marker is not taken and the default remains; "%MSG%!", which has one
  // marker, is kept.
  g.SetFormatoAlerta("sem marcas");
  EXPECT_EQ(g.FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  g.SetFormatoAlerta("%MSG%!");
  EXPECT_EQ(g.FormatoAlerta(), "%MSG%!");

  // Blanks are removed and letters uppercased, so " 1a 2b 3c " becomes "1A2B3C".
  c.Certificados().SetNumeroSerie(" 1a 2b 3c ");
  EXPECT_EQ(c.Certificados().NumeroSerie(), "1A2B3C");
  // The password is stored exactly as given, symbols included.
  c.Certificados().SetSenha("s3nh@");
  EXPECT_EQ(c.Certificados().Senha(), "s3nh@");
}

// SSLLib is derived from the crypt, HTTP and XML-signing parts. WinCrypt crypt with WinHttp HTTP
// stays libCustom until LibXml2 signing completes the WinCrypt set. Switching HTTP to OpenSSL
// makes the set mixed again, so it becomes libCustom.
TEST(Configuracoes, LibraryTriple) {
  TConfiguracoesNFe c;
  auto& g = c.Geral();
  g.SetSSLCryptLib(cryWinCrypt);
  g.SetSSLHttpLib(httpWinHttp);
  EXPECT_EQ(g.SSLLib(), libCustom);
  g.SetSSLXmlSignLib(xsLibXml2);
  EXPECT_EQ(g.SSLLib(), libWinCrypt);
  g.SetSSLHttpLib(httpOpenSSL);
  EXPECT_EQ(g.SSLLib(), libCustom);
  // Choosing libOpenSSL sets all three parts at once: OpenSSL, OpenSSL and LibXml2.
  g.SetSSLLib(libOpenSSL);
  EXPECT_EQ(g.SSLCryptLib(), cryOpenSSL);
  EXPECT_EQ(g.SSLHttpLib(), httpOpenSSL);
  EXPECT_EQ(g.SSLXmlSignLib(), xsLibXml2);
  // Choosing libCustom leaves the parts as they were.
  g.SetSSLLib(libCustom);
  EXPECT_EQ(g.SSLLib(), libCustom);
  EXPECT_EQ(g.SSLCryptLib(), cryOpenSSL);
}

TEST(Configuracoes, DateSwitchesAndDefaultFolders) {
  PastaDadosTeste dados;
  auto componente = NovoComponente();
  auto& a = componente->Configuracoes().Arquivos();
  // Turning the day switch on also turns the month switch on, and turning the month switch off
  // clears the day switch.
  a.SetSepararPorDia(true);
  EXPECT_TRUE(a.SepararPorMes());
  a.SetSepararPorMes(false);
  EXPECT_FALSE(a.SepararPorDia());
  // With an owner, PathSalvar defaults to the data folder plus "Docs/", and the services INI to
  // the data folder plus the resource name and ".ini".
  EXPECT_EQ(a.PathSalvar(), dados.Pasta() + "Docs/");
  EXPECT_EQ(a.IniServicos(), dados.Pasta() + "ZetaNFeServicos.ini");
  // The path is trimmed, backslashes become slashes, ".\" resolves against the data folder, and a
  // trailing slash is added.
  a.SetPathSalvar(" .\\Saida\\XML ");
  EXPECT_EQ(a.PathSalvar(), dados.Pasta() + "Saida/XML/");
  // An absolute path is kept, with a trailing slash appended.
  a.SetPathSchemas("/opt/x/Schemas");
  EXPECT_EQ(a.PathSchemas(), "/opt/x/Schemas/");
}

// One flag per separation switch, in the order they are applied to the settings.
struct CasoPasta {
  bool cnpj, ie, modelo, ano, mes, dia, literal;
  const char* esperado;  // below the base folder
};

// Year alone gives "2021" and year plus month gives "2021/03". Month without year gives "202103",
// and day adds "/07". CNPJ, IE and model folders come in that order, and the literal "NFe" comes
// last.
TEST(Configuracoes, FolderRule) {
  PastaDadosTeste dados;
  // 7 March 2021 supplies the year, month and day segments "2021", "03" and "07".
  const TDateTime marco2021 = EncodeDate(2021, 3, 7);
  const CasoPasta casos[] = {
      {false, false, false, false, false, false, false, "NFE"},
      {true, false, false, false, true, false, true, "NFE/12345678000195/202103/NFe"},
      {true, true, true, false, false, false, false, "NFE/12345678000195/110042490114/NFe"},
      {false, false, false, true, false, false, false, "NFE/2021"},
      {false, false, false, true, true, false, false, "NFE/2021/03"},
      {false, false, false, false, true, true, false, "NFE/202103/07"},
      {false, false, false, true, true, true, true, "NFE/2021/03/07/NFe"},
      {false, false, false, false, false, false, true, "NFE/NFe"},
  };
  for (const CasoPasta& caso : casos) {
    TConfiguracoesNFe c;
    auto& a = c.Arquivos();
    a.PathNFe = ".\\NFE\\";
    a.SepararPorCNPJ = caso.cnpj;
    a.SepararPorIE = caso.ie;
    a.SepararPorModelo = caso.modelo;
    a.SepararPorAno = caso.ano;
    // The month is set before the day. The day switch forces the month on, while setting the month
    // to false afterwards would clear the day.
    a.SetSepararPorMes(caso.mes);
    a.SetSepararPorDia(caso.dia);
    a.AdicionarLiteral = caso.literal;
    // The CNPJ and IE are passed with punctuation, and the folder names keep only their digits.
    // The result has no trailing slash, and the directory is created as it is built.
    const std::string pasta = a.PastaNFe(marco2021, "12.345.678/0001-95", "110.042.490.114", 55);
    EXPECT_EQ(pasta, dados.Pasta() + caso.esperado);
    EXPECT_TRUE(std::filesystem::is_directory(pasta)) << pasta;
  }
}

TEST(Configuracoes, OtherFolders) {
  PastaDadosTeste dados;
  TConfiguracoesNFe c;
  auto& a = c.Arquivos();
  a.PathEvento = dados.Pasta() + "Ev";
  a.PathInu = dados.Pasta() + "Inu";
  a.SepararPorCNPJ = true;
  a.AdicionarLiteral = true;
  EXPECT_EQ(a.PastaEvento(tpevCCe, "12345678000195", "", EncodeDate(2021, 3, 7)),
            dados.Pasta() + "Ev/12345678000195/Evento/CCe");
  // The literal is not repeated when the folder already ends with it.
  EXPECT_EQ(a.PastaInutilizacao("12345678000195", ""), dados.Pasta() + "Inu/12345678000195/Inu");
  // Once filled, the order no longer follows the switches.
  a.SepararPorCNPJ = false;
  EXPECT_EQ(a.PastaInutilizacao("12345678000195", ""), dados.Pasta() + "Inu/12345678000195/Inu");
  a.PathNFe = dados.Pasta() + "N";
  EXPECT_EQ(a.PastaNFe(EncodeDate(2021, 3, 7), "1", "", 99), dados.Pasta() + "N/1");
  a.DownloadDFe.PathDownload = dados.Pasta() + "D";
  a.DownloadDFe.SepararPorNome = true;
  // With SepararPorNome on, "Ana & Cia." becomes the folder "AnaCia" (blanks, "&" and "."
  // dropped), followed by the CNPJ "77" and the literal "Down".
  EXPECT_EQ(a.PastaDownload("Ana & Cia.", "77", "", 0), dados.Pasta() + "D/AnaCia/77/Down");
}

namespace {

// Sets a non-default value in every group, including the proxy and certificate passwords and the
// PFX data, so the round trip and the secrets test can see each value.
void Preencher(TConfiguracoesNFe& c) {
  c.Geral().SetSSLLib(libOpenSSL);
  c.Geral().SetFormaEmissao(teSVCAN);
  c.Geral().Salvar = false;
  c.Geral().SetFormatoAlerta("%MSG%");
  c.Geral().IdentarXML = true;
  c.Geral().SetIdCSC("7");
  c.Geral().SetCSC("ABC");
  c.Geral().SetModeloDF(moNFCe);
  c.Geral().VersaoQRCode = veqr200;
  c.Geral().ForcarGerarTagRejeicao938 = fgtSempre;
  c.WebServices().SetUF("MG");
  c.WebServices().Ambiente = taProducao;
  c.WebServices().SetProxyHost("proxy.local");
  c.WebServices().SetProxyPort("3128");
  c.WebServices().SetProxyUser("ana");
  c.WebServices().SetProxyPass("pw-proxy");
  c.WebServices().SetTimeOut(9000);
  c.WebServices().SetTentativas(3);
  c.WebServices().SetIntervaloTentativas(2500);
  c.WebServices().AguardarConsultaRet = 15000;
  c.WebServices().SetSSLType(LT_TLSv1_2);
  c.WebServices().QuebradeLinha = ";";
  c.WebServices().TimeZoneConf().SetModoDeteccao(tzManual);
  c.WebServices().TimeZoneConf().SetTimeZoneStr("-04:00");
  c.Certificados().SetNumeroSerie("ABC123");
  c.Certificados().SetArquivoPFX("/home/ana/cert.pfx");
  c.Certificados().SetDadosPFX("PFX-BYTES");
  c.Certificados().SetSenha("pw-cert");
  c.Certificados().VerificarValidade = false;
  c.Arquivos().SetPathSalvar("/srv/docs");
  c.Arquivos().SetPathSchemas("/srv/schemas");
  c.Arquivos().SetIniServicos("/srv/servicos.ini");
  c.Arquivos().SepararPorCNPJ = true;
  c.Arquivos().SetSepararPorDia(true);
  c.Arquivos().DownloadDFe.PathDownload = "/srv/down";
  c.Arquivos().PathNFe = "/srv/nfe";
  c.Arquivos().SalvarEvento = true;
  c.RespTec().IdCSRT = 2;
  c.RespTec().CSRT = "csrt";
}

}  // namespace

// Saving both the source and the reloaded settings to in-memory INI files and comparing the text
// shows that loading restores every value that saving writes.
TEST(ConfiguracoesIni, RoundTripInTheOrderOfTheKeys) {
  TempDir dir;
  const std::string arquivo = dir.File("nfe.ini");
  TConfiguracoesNFe origem;
  Preencher(origem);
  origem.SalvarEmIni(arquivo);

  TConfiguracoesNFe lida;
  lida.CarregarDeIni(arquivo);
  TMemIniFile a, b;
  origem.SalvarEmIni(a);
  lida.SalvarEmIni(b);
  EXPECT_EQ(b.Text(), a.Text());
  EXPECT_EQ(lida.Geral().SSLLib(), libOpenSSL);
  EXPECT_EQ(lida.WebServices().UFCodigo(), 31);
  EXPECT_EQ(lida.Certificados().NumeroSerie(), "ABC123");
  // This is true because Preencher set the day switch, which turns the month switch on.
  EXPECT_EQ(lida.Arquivos().SepararPorMes(), true);

  const TMemIniFile ini(arquivo);
  // Shared settings go to the "DFe" section and NFe settings to "NFe". Proxy holds only server,
  // port and user, because passwords are not saved by default.
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"DFe", "NFe", "Proxy"}));
  EXPECT_EQ(ini.ReadSection("Proxy"), (std::vector<std::string>{"Servidor", "Porta", "Usuario"}));
  EXPECT_EQ(ini.ReadSection("DFe"),
            (std::vector<std::string>{"SSLCryptLib", "SSLHttpLib", "SSLXmlSignLib", "UF", "TimeZone.Modo",
                                      "TimeZone.Str", "ArquivoPFX", "NumeroSerie", "VerificarValidade",
                                      "RaizesConfiaveis"}));
  EXPECT_EQ(ini.ReadSection("NFe"), (std::vector<std::string>{"FormaEmissao",
                                                              "SalvarGer",
                                                              "ExibirErroSchema",
                                                              "FormatoAlerta",
                                                              "RetirarAcentos",
                                                              "RetirarEspacos",
                                                              "IdentarXML",
                                                              "ValidarDigest",
                                                              "IdCSC",
                                                              "CSC",
                                                              "ModeloDF",
                                                              "VersaoDF",
                                                              "AtualizarXMLCancelado",
                                                              "VersaoQRCode",
                                                              "CamposFatObrigatorios",
                                                              "TagNT2018005",
                                                              "Ambiente",
                                                              "SalvarWS",
                                                              "Timeout",
                                                              "TimeoutPorThread",
                                                              "Visualizar",
                                                              "AjustaAguardaConsultaRet",
                                                              "AguardarConsultaRet",
                                                              "IntervaloTentativas",
                                                              "Tentativas",
                                                              "SSLType",
                                                              "ArquivoCA",
                                                              "QuebradeLinha",
                                                              "PathSalvar",
                                                              "PathSchemas",
                                                              "IniServicos",
                                                              "SalvarArq",
                                                              "AdicionarLiteral",
                                                              "SepararPorCNPJ",
                                                              "SepararPorIE",
                                                              "SepararPorModelo",
                                                              "SepararPorAno",
                                                              "SepararPorMes",
                                                              "SepararPorDia",
                                                              "Download.PathDownload",
                                                              "Download.SepararPorNome",
                                                              "SalvarEvento",
                                                              "SalvarApenasNFeProcessadas",
                                                              "EmissaoPathNFe",
                                                              "NormatizarMunicipios",
                                                              "PathNFe",
                                                              "PathInu",
                                                              "PathEvento",
                                                              "PathArquivoMunicipios",
                                                              "IdCSRT",
                                                              "CSRT"}));
  EXPECT_EQ(ini.ReadInteger("NFe", "FormaEmissao", -1), 5);  // teSVCAN's ordinal
  // The path is stored as normalised by SetPathSalvar, with its trailing slash.
  EXPECT_EQ(ini.ReadString("NFe", "PathSalvar", ""), "/srv/docs/");
}

// A fixed zone the settings took is read back whatever the layout makes of
// it: the file is read, and the zone is judged when a document is signed.
TEST(ConfiguracoesIni, AFixedZoneTheSettingsTookIsReadBack) {
  TempDir dir;
  const std::string arquivo = dir.File("nfecfg.ini");
  // The cases include half-hour and three-quarter-hour offsets and the extremes +14:00 and -11:00.
  // Loading must not throw, and must give back manual mode and the same string.
  for (const char* fuso : {"+14:00", "+05:30", "+05:45", "-03:30", "-11:00", "-03:00"}) {
    SCOPED_TRACE(fuso);
    {
      TMemIniFile ini(arquivo);
      ini.WriteInteger("DFe", "TimeZone.Modo", tzManual);
      ini.WriteString("DFe", "TimeZone.Str", fuso);
      ini.UpdateFile();
    }
    TConfiguracoesNFe lida;
    EXPECT_NO_THROW(lida.CarregarDeIni(arquivo));
    EXPECT_EQ(lida.WebServices().TimeZoneConf().ModoDeteccao(), tzManual);
    EXPECT_EQ(lida.WebServices().TimeZoneConf().TimeZoneStr(), fuso);
  }
}

TEST(ConfiguracoesIni, NoSecretInTheFileUnlessAsked) {
  TempDir dir;
  const std::string arquivo = dir.File("nfe.ini");
  TConfiguracoesNFe c;
  Preencher(c);
  c.SalvarEmIni(arquivo);
  std::string texto = ReadFile(arquivo);
  // Neither the secret values nor the key names "DadosPFX" and "Senha" may appear in the file, nor
  // the one other listed string.
  for (const char* segredo : {"pw-proxy", "pw-cert", "PFX-BYTES", "UEZYLUJZVEVT", "DadosPFX", "Senha"})
    EXPECT_EQ(texto.find(segredo), std::string::npos) << segredo;

  // With GravarSenhas on, passwords are written under a warning comment, and the file mode becomes
  // owner read and write only (0600). The PFX data is still not written, so DadosPFX reads back
  // empty.
  c.GravarSenhas = true;
  c.SalvarEmIni(arquivo);
  texto = ReadFile(arquivo);
  EXPECT_NE(texto.find("; Contém senhas"), std::string::npos);
  EXPECT_EQ(texto.find("PFX-BYTES"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(arquivo.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  TConfiguracoesNFe lida;
  lida.CarregarDeIni(arquivo);
  EXPECT_EQ(lida.Certificados().Senha(), "pw-cert");
  EXPECT_EQ(lida.WebServices().ProxyPass(), "pw-proxy");
  EXPECT_EQ(lida.Certificados().DadosPFX(), "");

  // Saving again without passwords takes them out of the file.
  c.GravarSenhas = false;
  // Rewriting the file without passwords leaves no value beginning "pw-" in it.
  c.SalvarEmIni(arquivo);
  EXPECT_EQ(ReadFile(arquivo).find("pw-"), std::string::npos);
}
