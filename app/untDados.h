#pragma once
// Data module: the program's three database connections and their transactions,
// the two one-line files that name the database, the code counters of
// TBCODIGOS2, the company query and the general options query. Failures are
// shown through the information box and never stop the program.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Database.h"
#include "Query.h"
#include "Transaction.h"

// Settings of the data module. The database user and password were built into
// the original program; here they are settings with the same defaults, which
// the environment may replace (FISCORA_DB_USUARIO, FISCORA_DB_SENHA).
struct TConfigDados {
  std::string Usuario;
  std::string Senha;  // never shown or logged
  // The picture database (FISCORA_DB_IMAGENS); relative paths start at the current folder.
  std::string CaminhoImagens = "BDAuxiliar.FDB";
  // The two configuration files, relative to the current folder.
  std::string ArquivoConfig = "Config.dat";
  std::string ArquivoServidor = "server.dat";
};

// The defaults, replaced by the environment variables that are set.
TConfigDados LerConfigDados();

// One-line ';'-separated file (Config.dat, server.dat): fields CAMINHO (the
// database path) and CAIXA (the terminal code); only the first line is read and
// fields after the second are ignored. The file need not exist.
class TArquivoCaminho {
 public:
  std::string FileName;

  void Open();
  void Close();
  bool Active() const { return active_; }
  // The field's text; raises when the file had no line or the field is empty.
  std::string Campo(std::string_view nome) const;

 private:
  bool active_ = false;
  bool temRegistro_ = false;
  std::string caminho_;
  std::string caixa_;
};

class TdmDados {
 public:
  // Shows one information box whose first line is the text (a known cause of
  // the failure follows after a line break); when none is given the shared
  // information box is used, the cause as its second line.
  using TInformacao = std::function<void(const std::string& texto)>;

  // Loading: sets up the components, connects the picture database (a failure
  // is ignored), then runs DataModuleCreate.
  explicit TdmDados(TConfigDados config = LerConfigDados(), TInformacao informacao = {});
  // Closes the connections; their transactions end with their default action.
  ~TdmDados();
  TdmDados(const TdmDados&) = delete;
  TdmDados& operator=(const TdmDados&) = delete;

  db::TDatabase BDValdrin;
  db::TDatabase BDServer;
  db::TDatabase BDax;
  db::TTransaction BDTrans;
  db::TTransaction tsCodigos;
  db::TTransaction tsProdutos;
  db::TTransaction tsOpcoes;
  db::TTransaction tsServer;
  db::TTransaction tsImg;
  db::TUpdateSQL upCodigos;
  db::TUpdateSQL upEmpresa;
  db::TUpdateSQL upOpcoes;
  db::TQuery qrCodigos;
  db::TQuery qrEmpresa;
  db::TQuery qrOpcoes;
  TArquivoCaminho tbCaminho;
  TArquivoCaminho tbserver;

  void DataModuleCreate();
  // (Re)connects BDServer to the path of server.dat; true on success.
  bool ConectarServidor();
  // Takes the next value of counter `Nome`, stores it and returns it padded with
  // '0' on the left to `Largura` characters (a longer value is returned whole).
  // Database errors reach the caller; nothing is then taken.
  std::string ProximoCodigo(std::string_view Nome, std::int16_t Largura);
  // The value ProximoCodigo would return, without taking it.
  std::string ConsultarProximoCodigo(std::string_view Nome, std::int16_t Largura);
  // Right before a save writes on the first connection: a link that died
  // since it was last used (a dropped network, a restarted server) is found
  // now, and the write attaches anew instead of going to the dead one, whose
  // client may answer with what the server said before.
  void ConferirLigacao();
  // Adds `n` to TBOPCOESGERAIS.SOLICITA on the server connection; failures are ignored.
  void solicitarcarga(int n);

  const TConfigDados& Config() const { return config_; }

 private:
  TConfigDados config_;
  TInformacao informacao_;

  // The box of a failure, its cause (when known) on the next line.
  void Informar(const std::string& texto, const std::string& causa = {});
  std::string LerProximoCodigo(std::string_view Nome, std::int16_t Largura);
  // Ends the counters' work leaving no half-taken value (nor its row lock) behind.
  void DesfazerCodigos() noexcept;
};

// The program's data module, made at start-up and freed at shutdown.
extern std::unique_ptr<TdmDados> dmDados;
