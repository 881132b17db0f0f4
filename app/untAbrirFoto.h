#pragma once
// The photo window of the customer registration: a folder list and a file list
// of pictures (*.bmp, *.jpg) with a preview, and a capture tab that takes a
// picture from a scanner or camera (CapturaImagem.h) into the customer's photo
// file. "&Salvar" hands the chosen or captured file to the customer window.

#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <string>

class QFileSystemModel;

// The last file chosen, kept between uses ("semfoto" until one is).
extern std::string FotoSelecionada;

class TfrmAbrirFoto : public QDialog {
  Q_OBJECT

 public:
  // `arquivoFoto` is the stem a captured picture is written to (+ ".bmp"); the
  // folder list starts at `pasta`, or at the program's folder when that is no folder.
  TfrmAbrirFoto(std::string arquivoFoto, const std::string& pasta, QWidget* parent = nullptr);

  QTabWidget* PageControl1;
  QTreeView* DirectoryListBox1;
  QListView* FileListBox1;
  QLabel* Image1;  // preview of the chosen file
  QLabel* Image2;  // the captured picture
  QPushButton* btSalvar;
  QPushButton* btCancelar;

  // A file chosen in the file list: previewed and remembered.
  void FileListBox1Click(const QString& arquivo);
  void PageControl1Change();
  void btSalvarClick();
  // The folder the lists show.
  QString Pasta() const;

 signals:
  // "&Salvar" with a chosen file.
  void FotoEscolhida(const QString& arquivo);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  std::string arquivoFoto_;
  QFileSystemModel* pastas_;
  QFileSystemModel* arquivos_;

  // Going to the capture tab, or a click on its picture.
  void Capturar();
};
