/*
 * Turns the printer component's settings into report-layer objects: print options, page margins,
 * the PDF target path, the logo image and its placement. Each function is a stateless step that
 * the templates call while they set up a report. Only AjustarFiltroPDF touches the disk, and it
 * creates the target folder before any file is written.
 */
#include "DFeReportFortes.h"

#include <filesystem>
#include <system_error>

#include "Exception.h"
#include "PastaDados.h"
#include "Utf8.h"

namespace fs = std::filesystem;

relatorio::TOpcoesImpressao TDFeReportFortes::AjustarImpressora(const TZetaDFeReport& componente) {
  relatorio::TOpcoesImpressao opcoes;
  opcoes.Impressora = componente.Impressora;
  opcoes.Copias = componente.NumCopias();
  // Under preview the dialog is skipped: MostraSetup true with MostraPreview true gives no dialog.
  opcoes.MostrarDialogo = componente.MostraSetup && !componente.MostraPreview;
  opcoes.MostrarProgresso = componente.MostraStatus;
  return opcoes;
}

void TDFeReportFortes::AjustarMargens(relatorio::TPagina& pagina, const TZetaDFeReport& componente) {
  pagina.MargemSuperior = componente.MargemSuperior;
  pagina.MargemInferior = componente.MargemInferior;
  pagina.MargemEsquerda = componente.MargemEsquerda;
  pagina.MargemDireita = componente.MargemDireita;
}

std::string TDFeReportFortes::AjustarFiltroPDF(const TZetaDFeReport&, const std::string& arquivo) {
  const std::string nome(utf8::Trim(arquivo));
  if (nome.empty()) throw Exception("Erro ao gerar PDF. Arquivo não informado");
  fs::path caminho(nome);
  // A bare name such as nota.pdf has no parent path, so it goes to the data folder. A name that
  // carries a folder keeps that folder.
  if (!caminho.has_parent_path()) caminho = PastaDados() / caminho;
  const fs::path pasta = caminho.parent_path();
  std::error_code erro;
  // The error_code overload does not throw. A failure becomes the Exception below, and a folder
  // that already exists passes the is_directory check.
  fs::create_directories(pasta, erro);
  if (erro || !fs::is_directory(pasta))
    throw Exception("Erro ao gerar PDF. Diretório: " + pasta.string() + " não pode ser criado");
  return caminho.string();
}

bool TDFeReportFortes::CarregarLogo(relatorio::TImagem& imagem, const std::string& logo) {
  imagem.Limpar();
  const std::string texto(utf8::Trim(logo));
  if (texto.empty()) return false;
  std::error_code erro;
  // The name of an existing regular file is loaded from disk. Anything else, including a name
  // whose check fails, is passed on as image data.
  if (fs::is_regular_file(texto, erro)) return imagem.CarregarArquivo(texto);
  return imagem.CarregarDados(logo);
}

void TDFeReportFortes::AjustarLogoExpandida(relatorio::TImagem& imagem, const TExpandeLogoMarcaConfig& config) {
  if (config.Esticar)
    imagem.Modo = relatorio::TModoImagem::Esticar;
  else if (config.Dimensionar)
    imagem.Modo = relatorio::TModoImagem::ManterAspecto;
  else
    imagem.Modo = relatorio::TModoImagem::Centralizar;
  // The geometry is copied only when at least one value is positive. With all four at 0 the image
  // keeps its current position and size.
  if (config.Altura > 0 || config.Esquerda > 0 || config.Topo > 0 || config.Largura > 0) {
    imagem.Topo = config.Topo;
    imagem.Esquerda = config.Esquerda;
    imagem.Altura = config.Altura;
    imagem.Largura = config.Largura;
  }
}
