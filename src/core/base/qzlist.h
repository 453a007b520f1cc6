#pragma once
// TQzList: the engine's list interface with virtual iterators, so code can walk
// any list the same way whatever its storage. TQzLinkList implements it over a
// doubly linked list; the list owns its nodes, not what pointer elements point to.
//
// Iterators are heap objects handed to the caller. Positions must be valid:
// Front, Back, PopFront and PopBack need a non-empty list, and an iterator
// must not be used after its own element was erased (iterators at other
// elements stay valid).
#include <algorithm>
#include <functional>
#include <list>
#include <memory>

template <typename T>
class TIteratorData {
 public:
  virtual std::unique_ptr<TIteratorData> Clone() const = 0;
  virtual ~TIteratorData() = default;
  virtual T& Get() = 0;
  virtual const T& Get() const = 0;
  virtual void Next() = 0;
  virtual void Prev() = 0;
  virtual bool Equals(const TIteratorData& other) const = 0;
};

template <typename T>
using TQzIterator = std::unique_ptr<TIteratorData<T>>;

template <typename T>
class TQzList {
 public:
  virtual ~TQzList() = default;

  virtual T& Front() { return Begin()->Get(); }
  virtual T& Back() {
    TQzIterator<T> it = End();
    it->Prev();
    return it->Get();
  }
  virtual TQzIterator<T> Begin() = 0;
  virtual TQzIterator<T> Begin() const = 0;
  virtual TQzIterator<T> End() = 0;
  virtual TQzIterator<T> End() const = 0;
  virtual TQzIterator<T> RBegin() = 0;
  virtual TQzIterator<T> RBegin() const = 0;
  virtual TQzIterator<T> REnd() = 0;
  virtual TQzIterator<T> REnd() const = 0;
  // Inserts before the iterator's position.
  virtual bool Insert(const TIteratorData<T>& position, const T& value) = 0;
  virtual bool IsEmpty() const = 0;
  virtual bool PushBack(const T& value) = 0;
  virtual bool PushFront(const T& value) = 0;
  virtual bool PopBack() = 0;
  virtual bool PopFront() = 0;
  virtual bool Erase(const TIteratorData<T>& position) = 0;
  virtual bool Clear() = 0;
  // Stable, by the elements' less-than (pointers by address); false, the
  // order kept, for elements that have none (records such as a model's mesh
  // entries).
  virtual bool Sort() = 0;
  virtual bool AppendList(const TQzList& other) {
    TQzIterator<T> end = other.End();
    for (TQzIterator<T> it = other.Begin(); !it->Equals(*end); it->Next())
      if (!PushBack(it->Get())) return false;
    return true;
  }
  virtual size_t Size() const = 0;
  virtual bool IsRandomAccess() const { return false; }
};

// The position of the first element equal to value between begin and end, or
// end when there is none.
template <typename T>
TQzIterator<T> FindInList(const TIteratorData<T>& begin, const TIteratorData<T>& end, const T& value) {
  TQzIterator<T> it = begin.Clone();
  while (!it->Equals(end) && !(it->Get() == value)) it->Next();
  return it;
}

template <typename T>
class TQzLinkList;

template <typename T>
class TQzLinkListIter : public TIteratorData<T> {
 public:
  using Node = typename std::list<T>::iterator;
  TQzLinkListIter(const TQzLinkList<T>* list, Node node) : mList(list), mNode(node) {}
  TQzIterator<T> Clone() const override { return std::make_unique<TQzLinkListIter>(mList, mNode); }
  T& Get() override { return *mNode; }
  const T& Get() const override { return *mNode; }
  void Next() override { ++mNode; }
  void Prev() override { --mNode; }
  bool Equals(const TIteratorData<T>& other) const override {
    auto* o = dynamic_cast<const TQzLinkListIter*>(&other);
    return o && o->mList == mList && o->mNode == mNode;
  }
  // The node of the element this iterator reads.
  Node ElementNode() const { return mNode; }
  const TQzLinkList<T>* GetList() const { return mList; }

 private:
  const TQzLinkList<T>* mList;
  Node mNode;
};

// A reverse iterator reads the element before its node position; Next moves
// toward the front.
template <typename T>
class TQzLinkListReverseIter : public TIteratorData<T> {
 public:
  using Node = typename std::list<T>::iterator;
  TQzLinkListReverseIter(const TQzLinkList<T>* list, Node node) : mList(list), mNode(node) {}
  TQzIterator<T> Clone() const override { return std::make_unique<TQzLinkListReverseIter>(mList, mNode); }
  T& Get() override { return *std::prev(mNode); }
  const T& Get() const override { return *std::prev(mNode); }
  void Next() override { --mNode; }
  void Prev() override { ++mNode; }
  bool Equals(const TIteratorData<T>& other) const override {
    auto* o = dynamic_cast<const TQzLinkListReverseIter*>(&other);
    return o && o->mList == mList && o->mNode == mNode;
  }
  Node ElementNode() const { return std::prev(mNode); }
  // Insertion point of a reverse position: after the element it reads.
  Node InsertNode() const { return mNode; }
  const TQzLinkList<T>* GetList() const { return mList; }

 private:
  const TQzLinkList<T>* mList;
  Node mNode;
};

template <typename T>
class TQzLinkList : public TQzList<T> {
 public:
  using Forward = TQzLinkListIter<T>;
  using Reverse = TQzLinkListReverseIter<T>;

  TQzLinkList() = default;
  TQzLinkList(const TQzLinkList& other) : TQzList<T>(), mItems(other.mItems) {}
  TQzLinkList& operator=(const TQzLinkList& other) {
    mItems = other.mItems;
    return *this;
  }

  TQzIterator<T> Begin() override { return std::make_unique<Forward>(this, mItems.begin()); }
  TQzIterator<T> Begin() const override { return std::make_unique<Forward>(this, MutableItems().begin()); }
  TQzIterator<T> End() override { return std::make_unique<Forward>(this, mItems.end()); }
  TQzIterator<T> End() const override { return std::make_unique<Forward>(this, MutableItems().end()); }
  TQzIterator<T> RBegin() override { return std::make_unique<Reverse>(this, mItems.end()); }
  TQzIterator<T> RBegin() const override { return std::make_unique<Reverse>(this, MutableItems().end()); }
  TQzIterator<T> REnd() override { return std::make_unique<Reverse>(this, mItems.begin()); }
  TQzIterator<T> REnd() const override { return std::make_unique<Reverse>(this, MutableItems().begin()); }

  bool Insert(const TIteratorData<T>& position, const T& value) override {
    if (auto* f = dynamic_cast<const Forward*>(&position); f && f->GetList() == this) {
      mItems.insert(f->ElementNode(), value);
      return true;
    }
    if (auto* r = dynamic_cast<const Reverse*>(&position); r && r->GetList() == this) {
      mItems.insert(r->InsertNode(), value);
      return true;
    }
    return false;
  }
  bool IsEmpty() const override { return mItems.empty(); }
  bool PushBack(const T& value) override {
    mItems.push_back(value);
    return true;
  }
  bool PushFront(const T& value) override {
    mItems.push_front(value);
    return true;
  }
  bool PopBack() override {
    mItems.pop_back();
    return true;
  }
  bool PopFront() override {
    mItems.pop_front();
    return true;
  }
  bool Erase(const TIteratorData<T>& position) override {
    if (auto* f = dynamic_cast<const Forward*>(&position); f && f->GetList() == this) {
      mItems.erase(f->ElementNode());
      return true;
    }
    if (auto* r = dynamic_cast<const Reverse*>(&position); r && r->GetList() == this) {
      mItems.erase(r->ElementNode());
      return true;
    }
    return false;
  }
  bool Clear() override {
    mItems.clear();
    return true;
  }
  bool Sort() override {
    if constexpr (requires(const T& a, const T& b) { a < b; }) {
      mItems.sort(std::less<T>());
      return true;
    } else {
      return false;
    }
  }
  size_t Size() const override { return mItems.size(); }

  // Direct access for code that owns the list and walks it in place.
  typename std::list<T>::iterator begin() { return mItems.begin(); }
  typename std::list<T>::iterator end() { return mItems.end(); }
  typename std::list<T>::const_iterator begin() const { return mItems.begin(); }
  typename std::list<T>::const_iterator end() const { return mItems.end(); }
  bool Contains(const T& value) const { return std::find(mItems.begin(), mItems.end(), value) != mItems.end(); }
  // Erases the first element equal to value; false when there is none.
  bool Remove(const T& value) {
    auto it = std::find(mItems.begin(), mItems.end(), value);
    if (it == mItems.end()) return false;
    mItems.erase(it);
    return true;
  }
  std::list<T>& Items() { return mItems; }
  const std::list<T>& Items() const { return mItems; }

 private:
  // Iterators of a const list still carry a mutable node; the list's const
  // operations never change it through them.
  std::list<T>& MutableItems() const { return const_cast<std::list<T>&>(mItems); }

  std::list<T> mItems;
};
