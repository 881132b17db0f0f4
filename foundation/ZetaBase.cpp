/*
 * Links between components are kept on both sides: FreeNotification adds each to the other's list,
 * RemoveFreeNotification removes each from the other's, and the destructor makes every partner
 * drop its pointer before telling it of the removal.
 */
#include "ZetaBase.h"

#include <algorithm>

TZetaComponent::~TZetaComponent() {
  // Take the list first: each notified component forgets this one.
  auto outros = std::move(notificar_);
  for (TZetaComponent* outro : outros) {
    std::erase(outro->notificar_, this);
    outro->Notification(this, opRemove);
  }
}

void TZetaComponent::FreeNotification(TZetaComponent* outro) {
  if (outro == nullptr || outro == this) return;
  if (std::find(notificar_.begin(), notificar_.end(), outro) == notificar_.end()) notificar_.push_back(outro);
  if (std::find(outro->notificar_.begin(), outro->notificar_.end(), this) == outro->notificar_.end())
    outro->notificar_.push_back(this);
}

void TZetaComponent::RemoveFreeNotification(TZetaComponent* outro) {
  if (outro == nullptr) return;
  std::erase(notificar_, outro);
  std::erase(outro->notificar_, this);
}

void TZetaComponent::Notification(TZetaComponent*, TOperation) {}
