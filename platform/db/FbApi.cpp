#include "FbApi.h"

#include <vector>

namespace db::fb {

static_assert(errcode::LockConflict == isc_lock_conflict);
static_assert(errcode::UpdateConflict == isc_update_conflict);
static_assert(errcode::Login == isc_login);
static_assert(errcode::AlreadyOpened == isc_already_opened);
static_assert(errcode::UniqueKeyViolation == isc_unique_key_violation);
static_assert(errcode::TransliterationFailed == isc_transliteration_failed);
static_assert(errcode::IoError == isc_io_error);
static_assert(errcode::NetworkError == isc_network_error);
static_assert(errcode::NetReadError == isc_net_read_err);
static_assert(errcode::NetWriteError == isc_net_write_err);
static_assert(errcode::Shutdown == isc_shutdown);
static_assert(errcode::AttachmentShutdown == isc_att_shutdown);
static_assert(errcode::LostDbConnection == isc_lost_db_connection);
static_assert(errcode::ConnectionLost == isc_conn_lost);
static_assert(errcode::ConnectRejected == isc_connect_reject);

Firebird::IMaster* Master() {
  static Firebird::IMaster* const master = Firebird::fb_get_master_interface();
  return master;
}

Firebird::IUtil* Util() {
  static Firebird::IUtil* const util = Master()->getUtilInterface();
  return util;
}

Firebird::IProvider* Provider() {
  // The dispatcher lives as long as the process.
  static Firebird::IProvider* const provider = Master()->getDispatcher();
  return provider;
}

namespace {

// The process's locale as it was when the data layer was first used, with the
// C numbers; built once and kept for the life of the process.
locale_t EngineLocale() {
  static const locale_t engine = [] {
    const locale_t copy = duplocale(LC_GLOBAL_LOCALE);
    const locale_t numeric = copy ? newlocale(LC_NUMERIC_MASK, "C", copy) : nullptr;
    if (!numeric) {
      if (copy) freelocale(copy);
      throw EDatabaseError("Não foi possível preparar o locale numérico do banco de dados");
    }
    return numeric;
  }();
  return engine;
}

}  // namespace

// The locale is made before the status is taken, so a failure leaks nothing.
Status::Status()
    : BaseStatusWrapper((EngineLocale(), Master()->getStatus())), previousLocale_(uselocale(EngineLocale())) {}

Status::~Status() {
  uselocale(previousLocale_);
  status->dispose();
}

void Status::checkException(Status* s) {
  if (!s->dirty || !(s->getState() & Firebird::IStatus::STATE_ERRORS)) return;

  char text[2048];
  Util()->formatStatus(text, sizeof text, s->status);
  std::string message(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  // Pick the error codes out of the status vector: pairs of (kind, value).
  std::vector<std::intptr_t> codes;
  const intptr_t* v = s->status->getErrors();
  while (v && *v != isc_arg_end) {
    const intptr_t kind = v[0];
    if (kind == isc_arg_gds) codes.push_back(v[1]);
    v += (kind == isc_arg_cstring) ? 3 : 2;
  }
  s->clearException();
  throw EDatabaseError(message, std::move(codes));
}

Xpb::Xpb(unsigned kind) {
  Status st;
  b_ = Util()->getXpbBuilder(&st, kind, nullptr, 0);
}

Xpb::~Xpb() { b_->dispose(); }

void Xpb::Tag(unsigned char tag) {
  Status st;
  b_->insertTag(&st, tag);
}

void Xpb::Int(unsigned char tag, int value) {
  Status st;
  b_->insertInt(&st, tag, value);
}

void Xpb::String(unsigned char tag, std::string_view value) {
  Status st;
  b_->insertBytes(&st, tag, value.data(), static_cast<unsigned>(value.size()));
}

unsigned Xpb::Length() {
  Status st;
  return b_->getBufferLength(&st);
}

const unsigned char* Xpb::Buffer() {
  Status st;
  return b_->getBuffer(&st);
}

}  // namespace db::fb
