/*
 * Checks GravarBmp by reading its files back with Qt's BMP reader. Every pixel of a gradient must
 * survive for widths 1 to 5, which cover each row padding. A second write must replace the first
 * file without leaving others. Bad pictures and missing folders must throw and leave nothing
 * behind.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>

#include "ArquivosTeste.h"
#include "Exception.h"
#include "Scanner.h"

namespace {

// A picture whose every pixel differs: red from x, green from y, blue fixed.
scanner::TImagem Degrade(int largura, int altura) {
  // Pixels are appended row by row from the top, as TImagem lays them out; x*40 and y*60 stay
  // below 256 for every size these tests use.
  scanner::TImagem imagem{largura, altura, {}};
  for (int y = 0; y < altura; ++y)
    for (int x = 0; x < largura; ++x) {
      imagem.Rgb.push_back(static_cast<std::uint8_t>(x * 40));
      imagem.Rgb.push_back(static_cast<std::uint8_t>(y * 60));
      imagem.Rgb.push_back(200);
    }
  return imagem;
}

TEST(GravarBmp, QtReadsBackEveryPixelWhateverTheRowPadding) {
  TempDir pasta;
  for (int largura = 1; largura <= 5; ++largura) {
    SCOPED_TRACE(largura);
    const std::string arquivo = pasta.File("F" + std::to_string(largura) + ".bmp");
    scanner::GravarBmp(Degrade(largura, 3), arquivo);
    QImage lida;
    ASSERT_TRUE(lida.load(QString::fromStdString(arquivo), "BMP"));
    ASSERT_EQ(lida.width(), largura);
    ASSERT_EQ(lida.height(), 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < largura; ++x) EXPECT_EQ(lida.pixel(x, y), qRgb(x * 40, y * 60, 200)) << x << "," << y;
    // The file is 54 header bytes plus each row padded to four bytes. Width 5 gives 15 bytes
    // padded to 16, so 54 + 3×16 = 102.
    EXPECT_EQ(std::filesystem::file_size(arquivo), 54u + 3u * ((static_cast<unsigned>(largura) * 3u + 3u) / 4u * 4u));
  }
}

TEST(GravarBmp, ANewPictureReplacesTheOldFile) {
  TempDir pasta;
  const std::string arquivo = pasta.File("F00000001.bmp");
  scanner::GravarBmp(Degrade(4, 4), arquivo);
  scanner::GravarBmp(Degrade(2, 1), arquivo);
  QImage lida(QString::fromStdString(arquivo));
  EXPECT_EQ(lida.size(), QSize(2, 1));
  // Exactly one entry may remain, so the replacement leaves no temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Path()), {}), 1);
}

TEST(GravarBmp, AnIncompletePictureOrAMissingFolderIsRefused) {
  TempDir pasta;
  scanner::TImagem curta = Degrade(3, 3);
  // One byte short of 3×3×3 makes the picture inconsistent.
  curta.Rgb.pop_back();
  EXPECT_THROW(scanner::GravarBmp(curta, pasta.File("a.bmp")), scanner::EScannerError);
  EXPECT_THROW(scanner::GravarBmp(scanner::TImagem{}, pasta.File("b.bmp")), scanner::EScannerError);
  // A missing folder raises a file error, so only the base Exception is expected.
  EXPECT_THROW(scanner::GravarBmp(Degrade(2, 2), pasta.File("nao/existe.bmp")), Exception);
  // None of the three refusals may leave a file.
  EXPECT_TRUE(std::filesystem::is_empty(pasta.Path()));
}

}  // namespace
