#pragma once
// The owning list under every collection of the document model and of the
// service messages, and the base of the fiscal components.

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "RtlErrors.h"

// A list that owns its items: deleting an item, clearing the list or destroying
// it destroys the items. Items are never shared between lists.
template <class T>
class TZetaObjectList {
 public:
  TZetaObjectList() = default;
  virtual ~TZetaObjectList() = default;
  TZetaObjectList(const TZetaObjectList&) = delete;
  TZetaObjectList& operator=(const TZetaObjectList&) = delete;
  TZetaObjectList(TZetaObjectList&&) noexcept = default;
  TZetaObjectList& operator=(TZetaObjectList&&) noexcept = default;

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }

  // Appends the item; the list now owns it.
  T& Add(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return *items_.back();
  }

  // A new item made with the item class's constructor, appended.
  template <class... Args>
  T& NovoItem(Args&&... args) {
    return Add(std::make_unique<T>(std::forward<Args>(args)...));
  }
  // Same as NovoItem; named so for the collections the application fills.
  template <class... Args>
  T& IncluirItem(Args&&... args) {
    return NovoItem(std::forward<Args>(args)...);
  }

  // The item at a 0-based index; outside 0..Count-1 raises EListError.
  T& ObterItem(int index) { return *items_.at(Checked(index)); }
  const T& ObterItem(int index) const { return *items_.at(Checked(index)); }
  T& operator[](int index) { return ObterItem(index); }
  const T& operator[](int index) const { return ObterItem(index); }

  void Delete(int index) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(Checked(index))); }
  // Moves every item of `outra` to the end of this list, in order.
  void Anexar(TZetaObjectList& outra) {
    for (auto& item : outra.items_) items_.push_back(std::move(item));
    outra.items_.clear();
  }
  void Clear() { items_.clear(); }

  template <class Ptr, class Ref>
  class Iter {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = Ref;
    Iter() = default;
    explicit Iter(Ptr p) : p_(p) {}
    Ref operator*() const { return **p_; }
    auto* operator->() const { return p_->get(); }
    Iter& operator++() {
      ++p_;
      return *this;
    }
    Iter operator++(int) {
      Iter t = *this;
      ++p_;
      return t;
    }
    bool operator==(const Iter& o) const { return p_ == o.p_; }

   private:
    Ptr p_{};
  };
  using iterator = Iter<typename std::vector<std::unique_ptr<T>>::iterator, T&>;
  using const_iterator = Iter<typename std::vector<std::unique_ptr<T>>::const_iterator, const T&>;
  iterator begin() { return iterator(items_.begin()); }
  iterator end() { return iterator(items_.end()); }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

 private:
  std::size_t Checked(int index) const {
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    return static_cast<std::size_t>(index);
  }
  std::vector<std::unique_ptr<T>> items_;
};

enum TZetaAboutInfo { ZetaAbout };

enum TOperation { opInsert, opRemove };

// Base of the fiscal components. Components that point at each other ask to be
// told when the other goes away (FreeNotification), so a link never dangles:
// the destructor calls Notification(this, opRemove) on every component that
// asked, and each side forgets the other.
class TZetaComponent {
 public:
  TZetaComponent() = default;
  virtual ~TZetaComponent();
  TZetaComponent(const TZetaComponent&) = delete;
  TZetaComponent& operator=(const TZetaComponent&) = delete;

  TZetaAboutInfo AboutZeta() const { return aboutZeta_; }
  void SetAboutZeta(TZetaAboutInfo value) { aboutZeta_ = value; }

  // Both components will be told when the other is destroyed; asking twice
  // registers once.
  void FreeNotification(TZetaComponent* outro);
  void RemoveFreeNotification(TZetaComponent* outro);

 protected:
  // Called on this component while `componente` is being destroyed (its
  // derived parts are gone: compare the pointer, do not call it).
  virtual void Notification(TZetaComponent* componente, TOperation operacao);

 private:
  std::vector<TZetaComponent*> notificar_;
  TZetaAboutInfo aboutZeta_ = ZetaAbout;
};
