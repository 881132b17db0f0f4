/*
 * These tests check three foundation pieces: TZetaObjectList owning its items, EZetaDFeException
 * with its child class, and TZetaComponent free notifications. Counted keeps a static tally of
 * live instances, which lets the list tests see that Delete and the holder's destruction each
 * destroy an item exactly once. Vinculado keeps a single link and clears it in Notification when
 * told with opRemove that the linked component is going away.
 */
#include <gtest/gtest.h>

#include "RtlErrors.h"
#include "ZetaBase.h"
#include "ZetaDFeException.h"

namespace {
struct Counted {
  // Both constructors raise it and the destructor lowers it, so it counts the instances alive at
  // any moment across all tests.
  static inline int alive = 0;
  int value = 7;
  Counted() { ++alive; }
  explicit Counted(int v) : value(v) { ++alive; }
  ~Counted() { --alive; }
};
class TCountedCollection : public TZetaObjectList<Counted> {};
struct Holder {
  TCountedCollection items;
};
}  // namespace

TEST(ZetaObjectList, OwnsItsItems) {
  {
    Holder h;
    EXPECT_EQ(h.items.Count(), 0);
    // NovoItem default-constructs the item inside the list and returns a reference to it.
    // IncluirItem builds the item from its argument, so that item's value is 9.
    Counted& first = h.items.NovoItem();
    h.items.IncluirItem(9);
    EXPECT_EQ(h.items.Count(), 2);
    EXPECT_EQ(&h.items.ObterItem(0), &first);
    EXPECT_EQ(first.value, 7);
    EXPECT_EQ(h.items[1].value, 9);
    EXPECT_EQ(Counted::alive, 2);
    // Deleting index 0 destroys that item and moves the one holding 9 down to index 0.
    h.items.Delete(0);
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(h.items[0].value, 9);
    int sum = 0;
    for (const Counted& c : h.items) sum += c.value;
    EXPECT_EQ(sum, 9);
  }
  EXPECT_EQ(Counted::alive, 0);  // destroying the holder destroyed each item once
}

TEST(ZetaObjectList, BadIndexRaisesTheListError) {
  TCountedCollection list;
  list.NovoItem();
  try {
    // With one item, index 1 is past the end, and the message carries the bad index in
    // parentheses.
    list.ObterItem(1);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (1)");
  }
  EXPECT_THROW(list.ObterItem(-1), EListError);
  EXPECT_THROW(list.Delete(3), EListError);
}

TEST(ZetaDFeException, BothConstructorsKeepTheTextAndTheHierarchyCatches) {
  const std::string msg = "Certificado não permite Exportar Chave Privada.";
  // The constructor and CreateTexto must give the same what() text.
  EXPECT_STREQ(EZetaDFeException(msg).what(), EZetaDFeException::CreateTexto(msg).what());
  try {
    throw EZetaDFeExceptionNoPrivateKey(msg);
  } catch (const EZetaDFeException& e) {
    EXPECT_EQ(e.what(), msg);
  }
}

TEST(ZetaDFeException, CreateTextoOfTheChildMakesTheChild) {
  try {
    throw EZetaDFeExceptionNoPrivateKey::CreateTexto("sem chave");
  } catch (const EZetaDFeExceptionNoPrivateKey& e) {
    EXPECT_STREQ(e.what(), "sem chave");
  } catch (...) {
    ADD_FAILURE() << "caught as another class";
  }
}

namespace {
// Holds a link to another component and drops it when told it went away.
class Vinculado : public TZetaComponent {
 public:
  TZetaComponent* vinculo = nullptr;
  int avisos = 0;
  void Vincular(TZetaComponent* outro) {
    vinculo = outro;
    FreeNotification(outro);
  }

 protected:
  void Notification(TZetaComponent* componente, TOperation operacao) override {
    ++avisos;
    if (operacao == opRemove && componente == vinculo) vinculo = nullptr;
  }
};
}  // namespace

TEST(TZetaComponent, LinksAreDroppedWhenEitherSideGoesAway) {
  auto a = std::make_unique<Vinculado>();
  {
    Vinculado b;
    a->Vincular(&b);
    // Vincular runs twice for the same pair, yet b's destruction must notify a only once, which
    // leaves avisos at 1.
    a->Vincular(&b);  // registered once
    // b also registers with a, so the link runs both ways while b lives.
    b.Vincular(a.get());
  }
  EXPECT_EQ(a->vinculo, nullptr);
  EXPECT_EQ(a->avisos, 1);

  Vinculado c;
  c.Vincular(a.get());
  // Destroying a notifies c, and c clears its link.
  a.reset();
  EXPECT_EQ(c.vinculo, nullptr);

  Vinculado d, e;
  d.Vincular(&e);
  // Once this registration is dropped, d is linked to f, and f's destruction clears d's link while
  // e receives no notice.
  d.RemoveFreeNotification(&e);
  {
    Vinculado f;
    d.Vincular(&f);
  }
  EXPECT_EQ(d.vinculo, nullptr);
  EXPECT_EQ(e.avisos, 0);
}
