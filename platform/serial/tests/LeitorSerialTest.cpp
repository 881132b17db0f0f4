/*
 * Tests the serial reader's port-name and suffix rules directly, then drives a real TZetaLCB
 * through a pseudo-terminal pair from TParSerial. The fixture opens the reader on one end, writes
 * into the other, and polls the reader's descriptor as an owner would.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "LeitorSerial.h"
#include "ParSerial.h"

namespace {

using serial::TZetaLCB;

TEST(LeitorSerial, NomesDePorta) {
  struct Caso {
    const char* porta;
    const char* caminho;
  };
  // COM0 and COMX are not numbered COM ports, so they fall through to /dev.
  for (const Caso& c : {Caso{"COM1", "/dev/ttyS0"}, Caso{"COM4", "/dev/ttyS3"}, Caso{"com2", "/dev/ttyS1"},
                        Caso{"/tmp/x/leitor", "/tmp/x/leitor"}, Caso{"ttyUSB0", "/dev/ttyUSB0"},
                        Caso{"COM0", "/dev/COM0"}, Caso{"COMX", "/dev/COMX"}})
    EXPECT_EQ(serial::CaminhoPorta(c.porta), c.caminho) << c.porta;
}

TEST(LeitorSerial, Sufixos) {
  EXPECT_EQ(serial::DecodificarSufixo("#13"), "\r");
  EXPECT_EQ(serial::DecodificarSufixo("#13#10"), "\r\n");
  // A trailing # has no digits after it, so it stays literal.
  EXPECT_EQ(serial::DecodificarSufixo("#"), "#");
  EXPECT_EQ(serial::DecodificarSufixo("F#9"), "F\t");
  EXPECT_THROW(serial::DecodificarSufixo("#256"), serial::ESerialError);
}

TEST(LeitorSerial, PortaInexistenteFicaDesligada) {
  TZetaLCB leitor;
  leitor.Porta = "/nonexistent/ttyS9";
  EXPECT_THROW(leitor.Ativar(), serial::ESerialError);
  // A failed Ativar leaves the reader off.
  EXPECT_FALSE(leitor.Ativo());
  EXPECT_EQ(leitor.Descritor(), -1);
}

class LeitorPar : public ::testing::Test {
 protected:
  TParSerial par;
  TZetaLCB leitor;
  std::vector<std::string> lidos;
  int escrita = -1;

  void SetUp() override {
    ASSERT_TRUE(par.Pronto()) << "socat did not make the pseudo-terminal pair";
    leitor.Porta = par.Porta();
    leitor.OnLeCodigo = [this](const std::string& c) { lidos.push_back(c); };
    leitor.Ativar();
    // The write end opens only after Ativar, so the flush during setup cannot discard the test's
    // bytes.
    escrita = ::open(par.Outra().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(escrita, 0);
  }
  void TearDown() override {
    if (escrita >= 0) ::close(escrita);
  }

  void Enviar(const std::string& bytes) {
    ASSERT_EQ(::write(escrita, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Reads until `n` codes arrived or a second passed.
  void Receber(std::size_t n) {
    // 100 rounds of a 10 ms poll make up the second; a round with no data simply times out.
    for (int i = 0; i < 100 && lidos.size() < n; ++i) {
      pollfd p{leitor.Descritor(), POLLIN, 0};
      if (::poll(&p, 1, 10) > 0) leitor.LerDisponivel();
    }
  }
};

TEST_F(LeitorPar, EntregaCadaCodigoSemOSufixo) {
  Enviar("7891000315507\r");
  Receber(1);
  ASSERT_EQ(lidos, std::vector<std::string>{"7891000315507"});
  // Two codes in one burst, then one split across two writes.
  Enviar("123\r456\r78");
  // Only 123 and 456 are complete; 78 waits in the buffer for the next write.
  Receber(3);
  EXPECT_EQ(lidos.size(), 3U);
  Enviar("9\r");
  Receber(4);
  EXPECT_EQ(lidos, (std::vector<std::string>{"7891000315507", "123", "456", "789"}));
}

TEST_F(LeitorPar, SemSufixoOBufferNaoCresce) {
  // 1000 digits with no suffix give no code, and the buffer keeps only the last 256.
  Enviar(std::string(1000, '5'));
  Receber(1);
  EXPECT_TRUE(lidos.empty());
  Enviar("\r");
  Receber(1);
  ASSERT_EQ(lidos.size(), 1U);
  EXPECT_EQ(lidos[0], std::string(TZetaLCB::kMaximoCodigo, '5'));
}

TEST_F(LeitorPar, DesativarFechaAPorta) {
  leitor.Desativar();
  EXPECT_FALSE(leitor.Ativo());
  // With the port off, LerDisponivel returns at once.
  leitor.LerDisponivel();  // nothing to read, no failure
  EXPECT_TRUE(lidos.empty());
}

}  // namespace
