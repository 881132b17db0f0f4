/*
 * Tests the photo panel of the product window. A double click asks the file chooser for a path and
 * stores the file's bytes in TBPRODUTOS of the auxiliary database BDAuxiliar.FDB, with one row per
 * product. A right click deletes that row. A file that is not a picture goes to the error box, and
 * a missing auxiliary database still lets the product open with the blank image. The fixture
 * creates that database in its constructor, seeds one product and replaces the chooser with
 * lambdas that can count their calls.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>

#include "CadProdutosTeste.h"
#include "FotoProduto.h"

namespace {

class FotoProduto : public CadProdutos {
 protected:
  // The constructor runs before SetUp, so the auxiliary database file already exists when
  // CadProdutos::SetUp runs.
  FotoProduto() { CriarBancoImagens(banco.Arquivo("BDAuxiliar.FDB")); }

  void SetUp() override {
    CadProdutos::SetUp();
    Produto("00000007", "CANETA AZUL");
  }

  // A picture file of one colour; returns its path.
  std::string Arquivo(const char* nome, const QColor& cor, int largura, const char* formato) {
    // The height is fixed, and only the width and format vary between pictures, so two files
    // differ in size and colour.
    QImage imagem(largura, 50, QImage::Format_RGB32);
    imagem.fill(cor);
    const std::string caminho = banco.Arquivo(nome);
    EXPECT_TRUE(imagem.save(QString::fromStdString(caminho), formato));
    return caminho;
  }

  // Queries go to the auxiliary database file, not the main one.
  std::string Ler(const std::string& sql) { return banco.Ler(sql, "BDAuxiliar.FDB"); }

  // The middle pixel is enough to tell which one-colour picture is on screen.
  static QColor Centro(const TFotoProduto& f) {
    const QImage i = f.imgFoto->pixmap().toImage();
    return i.pixelColor(i.width() / 2, i.height() / 2);
  }

  // Opens the product window on the product, with the file chooser answering `arquivo`.
  std::unique_ptr<TfrmCadProdutos> AbrirCom(const std::string* arquivo) {
    auto j = Abrir();
    // A null `arquivo` makes the chooser return an empty path, which is handled as a choice that
    // was given up.
    j->pnFoto->EscolherArquivo = [this, arquivo] {
      ++escolhas;
      return arquivo ? *arquivo : std::string();
    };
    j->AbrirProduto("00000007");
    return j;
  }

  int escolhas = 0;
};

TEST(ImagemSemFoto, CinzaNoTamanhoIdeal) {
  const QImage branco = ImagemSemFoto().toImage();
  // The blank image is 160 by 190 and filled with grey 224.
  EXPECT_EQ(branco.size(), QSize(160, 190));
  EXPECT_EQ(branco.pixelColor(3, 3), QColor(224, 224, 224));
}

TEST_F(FotoProduto, DuploCliqueGuardaOArquivoInteiroQueReapareceAoReabrir) {
  const std::string vermelha = Arquivo("vermelha.png", Qt::red, 40, "PNG");
  {
    auto j = AbrirCom(&vermelha);
    TFotoProduto& f = *j->pnFoto;
    EXPECT_TRUE(f.SemFoto());
    EXPECT_EQ(f.imgFoto->pixmap().toImage(), ImagemSemFoto().toImage());
    QTest::mouseDClick(f.imgFoto, Qt::LeftButton);
    EXPECT_EQ(escolhas, 1);
    EXPECT_FALSE(f.SemFoto());
  }
  // The stored length equals the file size, so the file is kept whole. The first row gets ID 1.
  EXPECT_EQ(Ler("select ID || '|' || PRODUTO || '|' || octet_length(IMG1) from TBPRODUTOS"),
            "1|00000007|" + std::to_string(std::filesystem::file_size(vermelha)));

  // With no file to choose, the red picture seen on reopening can only come from the database.
  auto j = AbrirCom(nullptr);
  TFotoProduto& f = *j->pnFoto;
  EXPECT_FALSE(f.SemFoto());
  EXPECT_EQ(Centro(f), QColor(Qt::red));

  // Another file replaces the picture in the same row.
  const std::string azul = Arquivo("azul.bmp", Qt::blue, 80, "BMP");
  f.EscolherArquivo = [&azul] { return azul; };
  QTest::mouseDClick(f.imgFoto, Qt::LeftButton);
  EXPECT_EQ(Centro(f), QColor(Qt::blue));
  // There is still one row with ID 1, now holding the BMP's size, so the new file replaced the old
  // one in place.
  EXPECT_EQ(Ler("select count(*) || '|' || max(ID) || '|' || max(octet_length(IMG1)) from TBPRODUTOS"),
            "1|1|" + std::to_string(std::filesystem::file_size(azul)));

  // A chooser given up changes nothing.
  f.EscolherArquivo = [] { return std::string(); };
  QTest::mouseDClick(f.imgFoto, Qt::LeftButton);
  EXPECT_EQ(Centro(f), QColor(Qt::blue));

  // A right click removes the photo and its row together.
  QTest::mouseClick(f.imgFoto, Qt::RightButton);
  EXPECT_TRUE(f.SemFoto());
  EXPECT_EQ(Ler("select count(*) from TBPRODUTOS"), "0");
}

TEST_F(FotoProduto, SemProdutoOuSemFotoOsCliquesNaoFazemNada) {
  auto j = Abrir();
  const std::string vermelha = Arquivo("vermelha.png", Qt::red, 40, "PNG");
  j->pnFoto->EscolherArquivo = [&] {
    ++escolhas;
    return vermelha;
  };
  // With no product open, the double click never reaches the chooser, as the count of 0 shows.
  QTest::mouseDClick(j->pnFoto->imgFoto, Qt::LeftButton);
  EXPECT_EQ(escolhas, 0);
  j->AbrirProduto("00000007");
  QTest::mouseClick(j->pnFoto->imgFoto, Qt::RightButton);
  EXPECT_TRUE(j->pnFoto->SemFoto());
  EXPECT_EQ(Ler("select count(*) from TBPRODUTOS"), "0");
}

TEST_F(FotoProduto, ArquivoQueNaoEImagemVaiParaACaixaDeErroSemGravar) {
  const std::string texto = banco.Arquivo("nota.txt");
  std::ofstream(texto) << "não é uma imagem";
  auto j = AbrirCom(&texto);
  QTest::mouseDClick(j->pnFoto->imgFoto, Qt::LeftButton);
  // The error message names the file that failed.
  ASSERT_NE(Ultima(TTipoDialogo::Excecao), nullptr);
  EXPECT_NE(Ultima(TTipoDialogo::Excecao)->Mensagem.Linha1.find("nota.txt"), std::string::npos);
  EXPECT_TRUE(j->pnFoto->SemFoto());
  EXPECT_EQ(Ler("select count(*) from TBPRODUTOS"), "0");
}

TEST_F(FotoProduto, SemBancoDeFotosOProdutoAbreComAImagemEmBranco) {
  // The data module is released before the file is removed and then rebuilt, so it starts with no
  // auxiliary database.
  dmDados.reset();
  std::filesystem::remove(banco.Arquivo("BDAuxiliar.FDB"));
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  auto j = Abrir();
  j->AbrirProduto("00000007");
  EXPECT_EQ(j->edDescricao->text(), "CANETA AZUL");
  EXPECT_TRUE(j->pnFoto->SemFoto());
  EXPECT_EQ(Ultima(TTipoDialogo::Excecao), nullptr);
}

}  // namespace
