/*
 * Runs the linked list mostly through its list interface and checks the contents by turning them
 * into strings of digits. The two walk helpers compare an iterator with the end iterator of its
 * own direction, so one string shows both the order and where a traversal stops. The first test
 * carries a single list through a chain of edits, and each expected string depends on the steps
 * before it. The second covers what sorting does with equal elements.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/base/qzlist.h"

namespace {

// Values are joined without a separator, so a result is only unambiguous while the elements are
// single digits.
std::string Walk(const TQzList<int>& list) {
  std::string out;
  TQzIterator<int> end = list.End();
  for (TQzIterator<int> it = list.Begin(); !it->Equals(*end); it->Next()) out += std::to_string(it->Get());
  return out;
}

// Next() on a reverse iterator moves towards the front, so 1, 2, 3 reads as "321".
std::string WalkBack(const TQzList<int>& list) {
  std::string out;
  TQzIterator<int> end = list.REnd();
  for (TQzIterator<int> it = list.RBegin(); !it->Equals(*end); it->Next()) out += std::to_string(it->Get());
  return out;
}

TEST(QzLinkList, OperationsThroughTheInterface) {
  TQzLinkList<int> concrete;
  TQzList<int>& list = concrete;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_FALSE(list.IsRandomAccess());
  list.PushBack(2);
  list.PushBack(3);
  list.PushFront(1);
  EXPECT_EQ(Walk(list), "123");
  EXPECT_EQ(WalkBack(list), "321");
  EXPECT_EQ(list.Front(), 1);
  EXPECT_EQ(list.Back(), 3);
  EXPECT_EQ(list.Size(), 3u);

  TQzIterator<int> third = list.Begin();
  third->Next();
  third->Next();
  list.Insert(*third, 9);  // before 3
  EXPECT_EQ(Walk(list), "1293");
  TQzIterator<int> reverse = list.RBegin();  // reads 3; inserting puts after it
  list.Insert(*reverse, 7);
  EXPECT_EQ(Walk(list), "12937");

  // Erasing one element leaves iterators at the others valid.
  TQzIterator<int> nine = FindInList(*list.Begin(), *list.End(), 9);
  TQzIterator<int> two = FindInList(*list.Begin(), *list.End(), 2);
  list.Erase(*nine);
  EXPECT_EQ(two->Get(), 2);
  two->Next();
  EXPECT_EQ(two->Get(), 3);
  EXPECT_TRUE(FindInList(*list.Begin(), *list.End(), 42)->Equals(*list.End()));
  // The first reverse position reads the 7 at the back, and Erase() removes that same element.
  // With the 9 already gone, 1, 2, 3 remain.
  TQzIterator<int> lastReverse = list.RBegin();
  list.Erase(*lastReverse);
  EXPECT_EQ(Walk(list), "123");

  list.PopFront();
  list.PopBack();
  EXPECT_EQ(Walk(list), "2");
  TQzLinkList<int> other;
  other.PushBack(5);
  other.PushBack(4);
  EXPECT_TRUE(list.AppendList(other));
  EXPECT_EQ(Walk(list), "254");
  list.Sort();
  EXPECT_EQ(Walk(list), "245");
  TQzLinkList<int> copy(concrete);
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(Walk(copy), "245");
  // Iterators of different lists never compare equal.
  EXPECT_FALSE(copy.End()->Equals(*other.End()));
}

TEST(QzLinkList, SortsPointersByAddressStably) {
  int cells[3] = {0, 0, 0};
  TQzLinkList<int*> list;
  list.PushBack(&cells[2]);
  list.PushBack(&cells[0]);
  list.PushBack(&cells[1]);
  // The same address goes in twice, since sorting must keep duplicates.
  list.PushBack(&cells[0]);
  list.Sort();
  std::vector<int*> order(list.begin(), list.end());
  EXPECT_EQ(order, (std::vector<int*>{&cells[0], &cells[0], &cells[1], &cells[2]}));

  struct Keyed {
    int key;
    int tag;
    bool operator<(const Keyed& o) const { return key < o.key; }
    bool operator==(const Keyed& o) const { return key == o.key && tag == o.tag; }
  };
  TQzLinkList<Keyed> keyed;
  // The order looks at the key alone, while the tag records the insertion order. Key 1 came with
  // tags 1 and 3, key 2 with tags 0 and 2, so a stable sort gives "1302".
  for (Keyed k : {Keyed{2, 0}, Keyed{1, 1}, Keyed{2, 2}, Keyed{1, 3}}) keyed.PushBack(k);
  keyed.Sort();
  std::string tags;
  for (const Keyed& k : keyed) tags += std::to_string(k.tag);
  EXPECT_EQ(tags, "1302");
}

}  // namespace
