/*
 * Tests the per-type registry of named factories: registrars built during static initialisation
 * add records, Create and Find look a name up, and ReadAll returns every record in registration
 * order. Registries for different product types stay apart, and a duplicate name keeps both
 * records while lookups take the first.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "util/FactoryRegistrar.h"

namespace {

struct Product {
    virtual ~Product() = default;
    virtual std::string Who() const = 0;
};
struct First : Product {
    std::string Who() const override { return "first"; }
};
struct Second : Product {
    std::string Who() const override { return "second"; }
};
struct Other : Product {
    std::string Who() const override { return "other"; }
};

// Registered during static initialisation, as the engine's classes are; the
// same name twice, and a second product type that must not see these names.
Utility::FactoryRegistrar<Product> s_first("TitleScene", &Utility::CreateInstance<Product, First>);
// Same name as s_first; the record is kept, but the lookups below never choose it.
Utility::FactoryRegistrar<Product> s_second("TitleScene", &Utility::CreateInstance<Product, Second>);
Utility::FactoryRegistrar<Product> s_other("LogoScene", []() -> Product* { return new Other(); });

struct OtherKind {};
Utility::FactoryRegistrar<OtherKind> s_kind("OnlyHere", []() -> OtherKind* { return new OtherKind(); });

TEST(FactoryRegistrarTest, FirstRegistrationOfANameWins)
{
    std::unique_ptr<Product> made(Utility::FactoryRegistry<Product>::Create("TitleScene"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Who(), "first");
    std::unique_ptr<Product> logo(Utility::FactoryRegistry<Product>::Create("LogoScene"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->Who(), "other");
    // An unregistered name gives a null pointer rather than throwing.
    EXPECT_EQ(Utility::FactoryRegistry<Product>::Create("Missing"), nullptr);
}

TEST(FactoryRegistrarTest, ReadAllKeepsRegistrationOrderAndKindsApart)
{
    std::vector<Utility::FactoryRegistry<Product>::Record> records;
    Utility::FactoryRegistry<Product>::ReadAll(records);
    // Three records, not two: the duplicate name is recorded again instead of replacing the first.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, "TitleScene");
    EXPECT_EQ(records[1].name, "TitleScene");
    EXPECT_EQ(records[2].name, "LogoScene");

    // A manager's map built the way the managers build theirs: first wins.
    std::map<std::string, Utility::FactoryRegistry<Product>::Creator> map;
    for (const auto& r : records)
        map.emplace(r.name, r.creator);
    std::unique_ptr<Product> made(map.at("TitleScene")());
    EXPECT_EQ(made->Who(), "first");

    EXPECT_EQ(Utility::FactoryRegistry<OtherKind>::Count(), 1u);
    EXPECT_EQ(Utility::FactoryRegistry<Product>::Find("OnlyHere"), nullptr);
}

TEST(FactoryRegistrarTest, NameIsCutAtAZeroByte)
{
    struct Local {};
    // The view spans eight bytes including the zero, yet the stored name stops at it; the local
    // type gives this test a registry that no other registrar fills.
    Utility::FactoryRegistry<Local>::Register(std::string_view("Cut\0Tail", 8), nullptr);
    std::vector<Utility::FactoryRegistry<Local>::Record> records;
    Utility::FactoryRegistry<Local>::ReadAll(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "Cut");
}

} // namespace
