/*
 * Fills TZetaMail's recipient lists and attachments and refuses any value that could break an SMTP
 * command or header. It then drives one SMTP session step by step through TSmtpSessao, reporting
 * each stage to OnMailProcess. Each failure raised here passes through RegistrarFalha, which
 * records the text, reports pmsError, lets OnMailException choose between the full exception and
 * the silent abort, and clears the message. A threaded send works on a heap copy made by Assign,
 * whose handlers are wrapped to run through Sincronizar. A process-wide mutex keeps one worker at
 * a time in EnviarDireto, and a counter tracks the running workers.
 */
#include "ZetaMail.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "Clock.h"
#include "DateTimeText.h"
#include "Utf8.h"
#include "ZetaMailSmtp_p.h"
#include "ZetaUtilTexto.h"

namespace {

// Sends on worker threads run one at a time.
std::mutex& SecaoEnvio() {
  // A function-local static, so the mutex exists from its first use by any worker.
  static std::mutex m;
  return m;
}
// Raised before a worker starts and lowered only after its copy is destroyed.
std::atomic<int> enviosEmCurso{0};

// '"name" <address>' or the text split at the first of ';', ',' and '|' it holds.
std::vector<std::string> Entradas(const std::string& email, const std::string& nome) {
  // A given name makes a single entry with the address neither split nor trimmed, e.g. ("a@x",
  // "Ana") gives "\"Ana\" <a@x>".
  if (!utf8::Trim(nome).empty()) return {"\"" + nome + "\" <" + email + ">"};
  const std::string texto(utf8::Trim(email));
  const char32_t separador = PrimeiroSeparadorPresente(texto, ";,|");
  // A space result is taken as no separator, so the whole trimmed text is one entry.
  if (separador == U' ') return {texto};
  std::vector<std::string> pedacos;
  DividirTextoEmLista(texto, separador, pedacos);
  std::vector<std::string> r;
  // Blank pieces are dropped and the rest trimmed, e.g. "a@x; ;b@y" split at ';' gives "a@x" and
  // "b@y".
  for (const std::string& p : pedacos)
    if (!utf8::Trim(p).empty()) r.emplace_back(utf8::Trim(p));
  return r;
}

// The address of '"name" <address>'; other entries trimmed.
std::string EnderecoPuro(const std::string& entrada) {
  // rfind makes the last bracket pair win, e.g. '"A <b>" <c@x>' gives c@x.
  const std::size_t abre = entrada.rfind('<');
  const std::size_t fecha = entrada.rfind('>');
  if (abre != std::string::npos && fecha != std::string::npos && fecha > abre)
    return entrada.substr(abre + 1, fecha - abre - 1);
  return std::string(utf8::Trim(entrada));
}

void Acrescentar(std::vector<std::string>& lista, const std::string& email, const std::string& nome) {
  for (std::string& e : Entradas(email, nome)) lista.push_back(std::move(e));
}

}  // namespace

std::function<void(const std::function<void()>&)> TZetaMail::Sincronizar;

// The cause goes on its own line, with CR LF added only when the text does not already end with
// one.
EZetaMailException::EZetaMailException(const std::string& texto, const std::string& causa, bool loginRecusado)
    : std::runtime_error(causa.empty() ? texto : texto + (texto.ends_with("\r\n") ? "" : "\r\n") + causa),
      texto_(texto),
      causa_(causa),
      loginRecusado_(loginRecusado) {}

void TMailAttachment::Limpar() {
  NomeArquivo.clear();
  Descricao.clear();
  Conteudo.clear();
}

void TMailAttachment::CopiarDe(const TMailAttachment& outro) {
  Limpar();
  NomeArquivo = outro.NomeArquivo;
  Descricao = outro.Descricao;
  Conteudo = outro.Conteudo;
  Disposicao = outro.Disposicao;
}

TZetaMail::TZetaMail() = default;
TZetaMail::~TZetaMail() = default;

void TZetaMail::SetAttempts(std::uint8_t value) {
  // The floor of 1 makes Tentar run each step at least once.
  const std::uint8_t novo = std::max<std::uint8_t>(value, 1);
  if (novo != attempts_) attempts_ = novo;
}

void TZetaMail::LimparMensagem() {
  Anexos.Clear();
  Para.clear();
  Copia.clear();
  CabecalhosExtras.clear();
  Organization.clear();
  mensagemGerada_.clear();
  ResponderPara.clear();
  CopiaOculta.clear();
  Subject.clear();
  CorpoHTML.clear();
  CorpoTexto.clear();
}

void TZetaMail::IncluirDestinatario(const std::string& email, const std::string& nome) {
  Acrescentar(Para, email, nome);
}
void TZetaMail::IncluirCopia(const std::string& email, const std::string& nome) { Acrescentar(Copia, email, nome); }
void TZetaMail::IncluirResponderPara(const std::string& email, const std::string& nome) {
  Acrescentar(ResponderPara, email, nome);
}

void TZetaMail::AnexarArquivo(const std::string& nomeArquivo, const std::string& descricao,
                              TDisposicaoAnexo disposicao) {
  std::error_code ec;
  // TratarExcecao never returns, so a missing file adds no attachment.
  if (!std::filesystem::is_regular_file(nomeArquivo, ec))
    TratarExcecao(EZetaMailException("Add Attachment: File not Exists."));
  std::ifstream in(nomeArquivo, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  TMailAttachment& a = Anexos.NovoItem();
  // Only the file name goes into the message, not its folder; the description defaults to it.
  a.NomeArquivo = std::filesystem::path(nomeArquivo).filename().string();
  a.Descricao = descricao.empty() ? a.NomeArquivo : descricao;
  a.Disposicao = disposicao;
  a.Conteudo = bytes.str();
}

void TZetaMail::AnexarStream(const std::string* conteudo, const std::string& nome, TDisposicaoAnexo disposicao) {
  if (conteudo == nullptr) TratarExcecao(EZetaMailException("Add Attachment: Access Violation."));
  const std::string n = utf8::Trim(nome).empty() ? "file_" + FormatarDataHora(Clock::Now(), "hhnnsszzz") : nome;
  TMailAttachment& a = Anexos.NovoItem();
  a.NomeArquivo = n;
  a.Descricao = n;
  a.Disposicao = disposicao;
  // The content is copied at the call, so the caller's string may change afterwards.
  a.Conteudo = *conteudo;
}

void TZetaMail::Assign(const TZetaMail& source) {
  Host = source.Host;
  Port = source.Port;
  Username = source.Username;
  Password = source.Password;
  SetSSL = source.SetSSL;
  SetTLS = source.SetTLS;
  Priority = source.Priority;
  ReadingConfirmation = source.ReadingConfirmation;
  IsHTML = source.IsHTML;
  UseThread = source.UseThread;
  SetAttempts(source.Attempts());
  From = source.From;
  FromName = source.FromName;
  Subject = source.Subject;
  DefaultCharset = source.DefaultCharset;
  IDECharset = source.IDECharset;
  OnBeforeMailProcess = source.OnBeforeMailProcess;
  OnMailProcess = source.OnMailProcess;
  OnAfterMailProcess = source.OnAfterMailProcess;
  OnMailException = source.OnMailException;
  Tag = source.Tag;
  // Attachments are appended to any this object already holds, while the lists below are replaced.
  for (const TMailAttachment& a : source.Anexos) Anexos.NovoItem().CopiarDe(a);
  CorpoTexto = source.CorpoTexto;
  CorpoHTML = source.CorpoHTML;
  ResponderPara = source.ResponderPara;
  CopiaOculta = source.CopiaOculta;
  Para = source.Para;
  Copia = source.Copia;
  Organization = source.Organization;
  CabecalhosExtras = source.CabecalhosExtras;
}

void TZetaMail::Processo(TMailStatus status) {
  if (OnMailProcess) OnMailProcess(*this, status);
}

void TZetaMail::TratarExcecao(const EZetaMailException& e) {
  // throwIt starts true; a handler that clears it turns the failure into the silent abort.
  if (OnMailException) {
    bool throwIt = true;
    OnMailException(*this, e, throwIt);
    if (!throwIt) throw EZetaMailAbortSilencioso();
  }
  throw e;
}

void TZetaMail::RegistrarFalha(const std::string& texto, const std::string& causa, bool loginRecusado) {
  const EZetaMailException falha(texto, causa, loginRecusado);
  // what() holds the step text and the cause, so UltimoErro keeps both.
  ultimoErro_ = falha.what();
  // Both calls sit inside the try, so the message is also cleared when OnMailProcess itself
  // throws, and whichever exception came out is rethrown.
  try {
    Processo(pmsError);
    TratarExcecao(falha);
  } catch (...) {
    LimparMensagem();
    throw;
  }
}

void TZetaMail::Despachar(bool usarThread) {
  if (usarThread)
    EnviarPorThread();
  else
    EnviarDireto();
}

void TZetaMail::Tentar(const std::string& textoFalha, TEtapaSmtp etapa, const std::string& endereco,
                       std::string& respostas, TSmtpSessao& smtp, const std::function<bool()>& passo) {
  // The collected replies are shared by every step of one send, so a later failure's text also
  // lists earlier steps' replies.
  for (int i = 0; i < attempts_; ++i) {
    if (passo()) return;
    const std::string r(utf8::Trim(smtp.UltimaResposta()));
    // Each distinct trimmed reply is kept once, joined by CR LF. For example, three tries that all
    // answer "421 busy" add a single line.
    if (!r.empty() && respostas.find(r) == std::string::npos) respostas += (respostas.empty() ? "" : "\r\n") + r;
    // Repetir decides whether another try can help. Otherwise the loop ends early and the failure
    // is raised.
    if (!smtp.Repetir()) break;
  }
  RegistrarFalha(textoFalha + respostas, smtp.Causa(etapa, endereco), smtp.Falha() == TFalhaSmtp::Autenticacao);
}

namespace {

// A value of the message: its SMTP name for the step's text, and the user's.
struct TCampoMail {
  const char* smtp;
  const char* nome;
};

}  // namespace

void TZetaMail::ConferirValores() {
  // RegistrarFalha never returns, so the first refused value ends the check and the send.
  const auto recusar = [this](const TCampoMail& campo, const std::string& valor, const char* proibidos) {
    RegistrarFalha(std::string("SMTP Error: Invalid characters in ") + campo.smtp,
                   std::string("O e-mail não foi enviado: ") + campo.nome + " (" + ValorVisivel(valor) + ") contém " +
                       proibidos + ", que não podem ir num comando ou cabeçalho SMTP. Corrija-o e envie de novo.");
  };
  const auto endereco = [&](const TCampoMail& campo, const std::string& valor) {
    if (!EnderecoSmtpSeguro(valor)) recusar(campo, valor, "quebra de linha (CR ou LF), '<' ou '>'");
  };
  const auto cabecalho = [&](const TCampoMail& campo, const std::string& valor) {
    if (!CabecalhoSmtpSeguro(valor)) recusar(campo, valor, "quebra de linha (CR ou LF)");
  };
  cabecalho({"Host", "o servidor SMTP"}, Host);
  cabecalho({"Port", "a porta do servidor SMTP"}, Port);
  endereco({"From", "o endereço do remetente"}, From);
  cabecalho({"FromName", "o nome do remetente"}, FromName);
  const auto lista = [&](const TCampoMail& campo, const std::vector<std::string>& entradas) {
    for (const std::string& e : entradas) {
      // Each entry is checked whole for line breaks, since the named form legitimately holds '<'
      // and '>'. Only its address part gets the stricter address check.
      cabecalho(campo, e);
      endereco(campo, EnderecoPuro(e));
    }
  };
  lista({"To", "o destinatário"}, Para);
  lista({"CC", "o destinatário em cópia"}, Copia);
  lista({"BCC", "o destinatário em cópia oculta"}, CopiaOculta);
  lista({"Reply-To", "o endereço de resposta"}, ResponderPara);
  cabecalho({"Subject", "o assunto"}, Subject);
  cabecalho({"Organization", "a organização"}, Organization);
  for (const std::string& linha : CabecalhosExtras) cabecalho({"a header", "um cabeçalho extra"}, linha);
  for (const TMailAttachment& anexo : Anexos) {
    cabecalho({"an attachment", "o nome de um anexo"}, anexo.NomeArquivo);
    // The description is the part's content id too, between '<' and '>'.
    endereco({"an attachment", "a descrição de um anexo"}, anexo.Descricao);
  }
}

void TZetaMail::EnviarDireto() {
  std::string respostas;
  // The message is built before the values are checked, and a refusal clears it again.
  MontarMensagem();
  ConferirValores();
  // A TimeOut of zero or below uses 60000 ms.
  TSmtpConfig config{Host, Port, Username, Password, SetSSL, SetTLS, ArquivoCA, TimeOut > 0 ? TimeOut : 60000};
  TSmtpSessao smtp(std::move(config));
  Processo(pmsLoginSMTP);
  // Checked after pmsLoginSMTP is reported, so handlers see that stage before this failure.
  if (Host.empty()) RegistrarFalha("SMTP Error: Server not informed", "O servidor SMTP do e-mail não foi informado.");
  Tentar("SMTP Error: Unable to Login.\r\n", TEtapaSmtp::Login, "", respostas, smtp, [&] { return smtp.Login(); });
  // Asked after Login, once the server's extensions are known.
  if (DeliveryConfirmation && !smtp.TemExtensao("DSN"))
    RegistrarFalha("SMTP Error: The SMTP Server does not support Delivery Status Notification",
                   "O servidor SMTP não oferece o aviso de entrega (DSN).");
  Processo(pmsStartSends);
  Tentar("SMTP Error: Unable to send MailFrom.\r\n", TEtapaSmtp::Remetente, From, respostas, smtp,
         [&] { return smtp.MailFrom(From, mensagemGerada_.size()); });
  const auto destinos = [&](const std::vector<std::string>& lista, TMailStatus status, const char* texto) {
    // Empty CC and BCC lists are skipped without a report, but pmsSendTo is always reported.
    // Reply-To gets no RCPT command here.
    if (lista.empty() && status != pmsSendTo) return;
    Processo(status);
    for (const std::string& e : lista) {
      const std::string endereco = EnderecoPuro(e);
      Tentar(texto, TEtapaSmtp::Destinatario, endereco, respostas, smtp,
             [&] { return smtp.RcptTo(endereco, DeliveryConfirmation); });
    }
  };
  destinos(Para, pmsSendTo, "SMTP Error: Unable to send MailTo.\r\n");
  destinos(Copia, pmsSendCC, "SMTP Error: Unable to send CC list.\r\n");
  destinos(CopiaOculta, pmsSendBCC, "SMTP Error: Unable to send BCC list.\r\n");
  Processo(pmsSendData);
  Tentar("SMTP Error: Unable to send Mail data.\r\n", TEtapaSmtp::Mensagem, "", respostas, smtp,
         [&] { return smtp.Data(mensagemGerada_); });
  Processo(pmsLogoutSMTP);
  Tentar("SMTP Error: Unable to Logout.\r\n", TEtapaSmtp::Encerramento, "", respostas, smtp,
         [&] { return smtp.Logout(); });
  // The handlers run inside the try so the message is cleared even when one throws.
  try {
    Processo(pmsDone);
    if (OnAfterMailProcess) OnAfterMailProcess(*this);
  } catch (...) {
    LimparMensagem();
    throw;
  }
  LimparMensagem();
}

int TZetaMail::EnviosPorThreadEmCurso() { return enviosEmCurso.load(); }

void TZetaMail::EnviarPorThread() {
  auto copia = std::make_unique<TZetaMail>();
  copia->Assign(*this);
  // Assign leaves ArquivoCA out, so it is copied here. DeliveryConfirmation and TimeOut are not
  // carried over, and the copy keeps their defaults.
  copia->ArquivoCA = ArquivoCA;
  ++enviosEmCurso;
  // The thread owns the copy and is detached, so the call returns at once and this object's
  // message stays.
  std::thread([copia = std::move(copia)]() mutable {
    const auto sincronizar = [](const std::function<void()>& f) {
      if (Sincronizar)
        Sincronizar(f);
      else
        f();
    };
    // The original handlers are kept in the thread's scope, and the wrappers below capture them by
    // reference.
    const TNotifyEvent antes = copia->OnBeforeMailProcess;
    const TZetaOnMailProcess processo = copia->OnMailProcess;
    const TNotifyEvent depois = copia->OnAfterMailProcess;
    const TZetaOnMailException excecao = copia->OnMailException;
    {
      // Held for the whole send, so workers run one after another.
      std::lock_guard<std::mutex> secao(SecaoEnvio());
      if (antes) copia->OnBeforeMailProcess = [&](TZetaMail& m) { sincronizar([&] { antes(m); }); };
      if (processo) copia->OnMailProcess = [&](TZetaMail& m, TMailStatus s) { sincronizar([&] { processo(m, s); }); };
      if (depois) copia->OnAfterMailProcess = [&](TZetaMail& m) { sincronizar([&] { depois(m); }); };
      // The handler sees the failure; the worker's send then ends quietly.
      copia->OnMailException = [&](TZetaMail& m, const std::exception& e, bool& throwIt) {
        throwIt = false;
        if (excecao) sincronizar([&] { excecao(m, e, throwIt); });
        throwIt = false;
      };
      // The copy must send directly, not start another worker.
      copia->UseThread = false;
      try {
        copia->EnviarDireto();
      } catch (...) {
        // Ends the worker whatever happened; the handler has seen it.
      }
      // The copy is destroyed while the lock is held and before the counter drops, so a count of
      // zero means no worker still holds a copy.
      copia.reset();
    }
    --enviosEmCurso;
  }).detach();
}
