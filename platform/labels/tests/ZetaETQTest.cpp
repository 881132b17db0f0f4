/*
 * Drives the label printer class through the command languages of its models (EPL2 and PPLB, ZPL
 * II, PPLA) and checks the exact bytes it writes, first to a file in a temporary folder used as
 * the port and then to a TCP listener on the loopback address. Each text and barcode call matches
 * one line of the expected output, so a test shows how arguments map to command fields, which
 * values are capped and which inputs are refused. Ativar opens the port, each Imprimir sends the
 * label built since the previous one, and Desativar closes it.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "ArquivosTeste.h"
#include "ExcecaoTeste.h"
#include "PortaFechada.h"
#include "ZetaETQ.h"

namespace {

using namespace etq;
using O = TZetaETQOrientacao;
using E = TZetaETQBarraExibeCodigo;

// Each test gets a fresh temporary folder; the printer's port is a plain file named porta in it,
// so Saida reads back exactly what was sent.
class Etiqueta : public ::testing::Test {
 protected:
  TempDir pasta{"fiscora-etq"};
  TZetaETQ etq;

  std::string Saida() const { return ReadFile(pasta.File("porta")); }
  // Sets the model before the port and the activation, because Ativar refuses to run without a
  // model (see Recusas).
  void Ativar(TZetaETQModelo modelo) {
    etq.Modelo = modelo;
    etq.Porta = pasta.File("porta");
    etq.Ativar();
  }
};

// Expected texts written from the command references, field by field. PPLB
// is the Argox emulation of EPL2: the same commands, field for field.
TEST_F(Etiqueta, Epl2EPplb) {
  // Both models must give the same bytes from the same calls, so one expected text serves the
  // loop; SCOPED_TRACE tells which model failed.
  for (const TZetaETQModelo modelo : {TZetaETQModelo::etqEpl2, TZetaETQModelo::etqPplb}) {
    SCOPED_TRACE(static_cast<int>(modelo));
    etq.Avanco = 600;
    etq.Temperatura = 17;  // past the languages' 15
    etq.Velocidade = 3;
    etq.LimparMemoria = true;
    Ativar(modelo);
    // The tab comes out as a blank and each quote and backslash gets a backslash before it; the
    // position arguments 110 and 165 appear as 165,110, and or90 becomes rotation 1.
    etq.ImprimirTexto(O::or90, 2, 1, 1, 110, 165, "Pão \"x\" \\ a\tb");
    // A barcode type given as text is written as it stands (F), and becPadrao gives B.
    etq.ImprimirBarras(O::orNormal, std::string("F"), "2", "2", 15, 40, "7891234567895", 95, E::becPadrao);
    // The enumerated type barEAN13 becomes E30 here, or270 becomes rotation 3 and becNAO gives N.
    etq.ImprimirBarras(O::or270, TZetaTipoCodBarra::barEAN13, 3, 2, 5, 6, "123", 80, E::becNAO);
    // The final true puts R in the field where the other text has N.
    etq.ImprimirTexto(O::or180, "A", 2, 3, 7, 8, "r", 0, true);
    etq.Imprimir(2, 0);
    etq.Desativar();
    EXPECT_EQ(Saida(),
              "N\nQ600,24\nS3\nD15\n"
              "A165,110,1,2,1,1,N,\"P\xe3o \\\"x\\\" \\\\ a b\"\n"
              "B40,15,0,F,2,2,95,B,\"7891234567895\"\n"
              "B6,5,3,E30,2,3,80,N,\"123\"\n"
              "A8,7,2,A,2,3,R,\"r\"\n"
              "P2\n");
  }
}

TEST_F(Etiqueta, ZplII) {
  // A negative temperature comes out as ~SD00 in the expected text.
  etq.Temperatura = -5;
  etq.LimparMemoria = true;
  Ativar(TZetaETQModelo::etqZPLII);
  etq.ImprimirTexto(O::or180, "0", 20, 30, 220, 5, "A^B~C\\D_ç");
  // The true flag becomes ^FR.
  etq.ImprimirTexto(O::orNormal, 10, 2, 3, 1, 2, "x", 0, true);
  etq.ImprimirBarras(O::or180, TZetaTipoCodBarra::barEAN13, 1, 1, 55, 35, "2220000015936", 70, E::becSIM);
  etq.ImprimirBarras(O::or90, std::string("8"), 7, 2, 1, 1, "1234567", 50, E::becNAO);
  // becPadrao leaves the interpretation flags off the ^BE command altogether.
  etq.ImprimirBarras(O::or270, TZetaTipoCodBarra::barEAN13, 4, 4, 180, 80, "789", 60, E::becPadrao);
  // Zero copies is still written, as ^PQ0, before ^XZ.
  etq.Imprimir(0, 0);
  EXPECT_EQ(Saida(),
            "~SD00\n^XA\n^MCY\n"
            "^FO5,220^A0I,30,20^FH\\^FDA\\5EB\\7EC\\5CD_\xe7^FS\n"
            "^FO2,1^AAN,3,2^FR^FDx^FS\n"
            "^FO35,55^BY1,2.0,70^BEI,70,Y,N^FD2220000015936^FS\n"
            "^FO1,1^BY2,3.0,50^B8R,50,N,N^FD1234567^FS\n"
            "^FO80,180^BY4,2.0,60^BEB,60^FD789^FS\n"
            "^PQ0\n^XZ\n");
}

TEST_F(Etiqueta, Ppla) {
  etq.Avanco = 600;
  etq.Temperatura = 25;  // past PPLA's 20
  etq.LimparMemoria = true;
  Ativar(TZetaETQModelo::etqPpla);
  // The carriage return and the other control character each become a blank, giving LOJA, two
  // blanks and X.
  etq.ImprimirTexto(O::orNormal, 1, 1, 3, 185, 5, "LOJA\r\x02X");
  // 9999 fills its four-digit field; 10000 is refused in Recusas.
  etq.ImprimirTexto(O::or270, 10, 12, 1, 0, 9999, "x", 7);
  etq.ImprimirBarras(O::orNormal, TZetaTipoCodBarra::barEAN13, "2", "2", 15, 40, "789", 45, E::becPadrao);
  etq.ImprimirBarras(O::or180, std::string("F"), "A", 3, 1, 2, "9", 100, E::becNAO);
  etq.ImprimirBarras(O::or90, std::string("f"), 1, 1, 1, 1, "8", 5, E::becSIM);
  // A count of -1 is written as Q-001.
  etq.Imprimir(-1, 0);
  EXPECT_EQ(Saida(),
            "\x02Q\r\x02M0600\r\x02L\rD11\rH20\r"
            "111300001850005LOJA  X\r"
            "4AC100700009999x\r"
            "1F2204500150040789\r"
            "3fA3100000100029\r"
            "2F11005000100018\r"
            "Q-001\rE\r");
}

// Each Imprimir repeats the header lines, so the second label starts afresh with no text.
TEST_F(Etiqueta, CadaImprimirMandaUmaEtiquetaEAtivarEsvaziaOArquivo) {
  Ativar(TZetaETQModelo::etqEpl2);
  etq.ImprimirTexto(O::orNormal, 1, 1, 1, 0, 0, "a");
  etq.Imprimir(1);
  etq.Imprimir(3);
  etq.Desativar();
  EXPECT_EQ(Saida(), "N\nD10\nA0,0,0,1,1,1,N,\"a\"\nP1\nN\nD10\nP3\n");
  EXPECT_FALSE(etq.Ativo());

  // A port read from a fixed-width column ends in blanks that are not part of it.
  etq.Porta = pasta.File("porta") + "     ";
  // Activating again empties the file left by the first round.
  etq.Ativar();
  etq.ImprimirTexto(O::orNormal, 1, 1, 1, 0, 0, "b");
  etq.Desativar();  // a label never sent is dropped
  EXPECT_EQ(Saida(), "");
}

TEST_F(Etiqueta, Recusas) {
  // No printer chosen: refused before the port is touched.
  etq.Modelo = TZetaETQModelo::etqNenhum;
  etq.Porta = pasta.File("porta");
  EXPECT_EQ(MensagemDe<EZetaETQ>([&] { etq.Ativar(); }), "Modelo de impressora de etiquetas não definido");
  EXPECT_FALSE(etq.Ativo());
  // The file must not even be created when the model is missing.
  EXPECT_FALSE(std::filesystem::exists(pasta.File("porta")));
  etq.Modelo = TZetaETQModelo::etqEpl2;
  // Each of these is refused: blanks only, a folder, a file in a missing folder, and tcp forms
  // lacking the port, the host or the port number.
  for (const std::string& porta : {std::string("   "), pasta.Path().string(), pasta.File("nada/porta"),
                                   std::string("tcp:semporta"), std::string("tcp::9100"), std::string("tcp:host:")}) {
    etq.Porta = porta;
    EXPECT_THROW(etq.Ativar(), EZetaETQ) << porta;
    EXPECT_FALSE(etq.Ativo());
  }
  // After the failed activations the object is inactive, so printing is refused.
  EXPECT_THROW(etq.ImprimirTexto(O::orNormal, 1, 1, 1, 0, 0, "a"), EZetaETQ);
  EXPECT_THROW(etq.Imprimir(1), EZetaETQ);
  // Font numbers run from 0 to 35, with 35 written as Z in both directions.
  EXPECT_THROW(TFonteEtq(36), EZetaETQ);
  EXPECT_THROW(TFonteEtq(-1), EZetaETQ);
  // Empty, lowercase, two-character and "-" widths are refused, while Z reads as 35.
  for (const char* largura : {"", "a", "12", "-"}) EXPECT_THROW(TLarguraEtq{largura}, EZetaETQ) << largura;
  EXPECT_EQ(TLarguraEtq("Z").Valor(), 35);
  EXPECT_EQ(TFonteEtq(35).Texto(), "Z");

  // PPLA's fixed-width fields take no value that would shift the others.
  Ativar(TZetaETQModelo::etqPpla);
  // A two-character font, a size of 36 and a barcode height of 1000 are refused here as well.
  EXPECT_THROW(etq.ImprimirTexto(O::orNormal, 1, 1, 1, 10000, 0, "a"), EZetaETQ);
  EXPECT_THROW(etq.ImprimirTexto(O::orNormal, 1, 1, 1, 0, -1, "a"), EZetaETQ);
  EXPECT_THROW(etq.ImprimirTexto(O::orNormal, "12", 1, 1, 0, 0, "a"), EZetaETQ);
  EXPECT_THROW(etq.ImprimirTexto(O::orNormal, 1, 36, 1, 0, 0, "a"), EZetaETQ);
  EXPECT_THROW(etq.ImprimirBarras(O::orNormal, TZetaTipoCodBarra::barEAN13, 2, 2, 0, 0, "1", 1000), EZetaETQ);
}

// A listener on a free local port that keeps everything it is sent.
class Ouvinte {
 public:
  // Binds to port 0 on loopback so the system picks a free port, which getsockname reads back into
  // porta_.
  Ouvinte() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), n) != 0 || listen(fd_, 1) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      ADD_FAILURE() << "listener";
    porta_ = ntohs(a.sin_port);
    // Accepts one connection and reads until the sender closes it; recebido_ is read by Recebido
    // only after joining this thread.
    thread_ = std::thread([this] {
      const int c = accept(fd_, nullptr, nullptr);
      char buf[512];
      for (ssize_t r; c >= 0 && (r = read(c, buf, sizeof buf)) > 0;) recebido_.append(buf, static_cast<std::size_t>(r));
      if (c >= 0) close(c);
    });
  }
  // Joins only when Recebido has not joined already.
  ~Ouvinte() {
    if (thread_.joinable()) thread_.join();
    close(fd_);
  }
  int Porta() const { return porta_; }
  // Waits for the sender to close, then gives what came.
  std::string Recebido() {
    thread_.join();
    return recebido_;
  }

 private:
  int fd_;
  int porta_ = 0;
  std::thread thread_;
  std::string recebido_;
};

TEST(EtiquetaRede, EnviaAoOuvinteEFalhaSemEle) {
  {
    Ouvinte ouvinte;
    TZetaETQ etq;
    etq.Modelo = TZetaETQModelo::etqZPLII;
    etq.Temperatura = 15;
    // A tcp:host:port port sends to a socket instead of a file.
    etq.Porta = "tcp:127.0.0.1:" + std::to_string(ouvinte.Porta());
    etq.Ativar();
    etq.ImprimirTexto(O::orNormal, "0", 20, 30, 1, 2, "Oi");
    etq.Imprimir(1);
    // Closing the connection ends the listener's read loop, so Recebido can join.
    etq.Desativar();
    EXPECT_EQ(ouvinte.Recebido(), "~SD15\n^XA\n^FO2,1^A0N,30,20^FDOi^FS\n^PQ1\n^XZ\n");
  }
  // Nobody answers on the port.
  const PortaFechada morta;
  TZetaETQ etq;
  etq.Modelo = TZetaETQModelo::etqZPLII;
  etq.Porta = "tcp:127.0.0.1:" + std::to_string(morta.Porta());
  // A port where nobody answers makes Ativar throw.
  EXPECT_THROW(etq.Ativar(), EZetaETQ);
}

}  // namespace
