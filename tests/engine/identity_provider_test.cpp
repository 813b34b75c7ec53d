/*
 * Runs the identity provider and the sandbox store on real temporary folders and judges their
 * signed output through the wire verifiers. Sign-in yields a token and a device credential, and
 * the credential then stands in for the password. A second open of the same folder must bring back
 * the same key and accounts. The store test opens both services in sibling subfolders, so a
 * receipt signed by one can be tried against the key of the other.
 */
#include "engine/services/identity_provider.h"
#include "engine/services/store_sandbox.h"

#include "engine/device/atomic_file.h"
#include "wire/identity_token.h"
#include "wire/store_receipt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using engine::services::IdentityProvider;

int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class IdentityProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart, and the test name keeps tests within one process
    // apart.
    dir_ = fs::temp_directory_path() / ("pantry-idp-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a crashed run with the same process id may have left. The folder is then absent,
    // so `open` has to start from nothing.
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(IdentityProviderTest, AuthenticatesBeforeItSignsAndKeepsNoPassword) {
  auto opened = IdentityProvider::open(dir_);
  ASSERT_TRUE(opened) << opened.error();
  auto& p = *opened;
  // Nobody registered "ann" beforehand: the first sign-in creates the account with this password,
  // which is why "wrong" is refused below.
  auto first = p->sign_in("ann", "correct horse", wire::kProviderAccount);
  ASSERT_FALSE(first.token.empty()) << first.error;
  auto claims = wire::verify_identity_token(first.token, p->public_key(), unix_now());
  ASSERT_TRUE(claims);
  EXPECT_EQ(claims->sub, "ann");
  EXPECT_LE(claims->exp - claims->iat, IdentityProvider::kTokenLifetime);

  struct Case {
    const char* name;
    const char* password;
  } refused[] = {{"ann", "wrong"}, {"ann", ""}, {"", "x"}};
  for (const auto& c : refused) {
    auto r = p->sign_in(c.name, c.password, wire::kProviderAccount);
    EXPECT_TRUE(r.token.empty()) << c.name << "/" << c.password;
    EXPECT_FALSE(r.error.empty());
  }
  // the device credential signs this device in again; a made-up one does not
  EXPECT_FALSE(p->sign_in_device("ann", first.device_credential, wire::kProviderAccount).token.empty());
  EXPECT_TRUE(p->sign_in_device("ann", "made-up", wire::kProviderAccount).token.empty());
  // The credential is genuine but was issued to ann, so it must not work under another name.
  EXPECT_TRUE(p->sign_in_device("bob", first.device_credential, wire::kProviderAccount).token.empty());

  // what the folder keeps: an owner-only key, salted hashes, no password or credential
  const std::string accounts = engine::read_file(dir_ / "accounts.json").value_or("");
  EXPECT_EQ(accounts.find("correct horse"), std::string::npos);
  EXPECT_EQ(accounts.find(first.device_credential), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "key").c_str(), &st), 0);
  // Masks the group and other bits: mode 0600 gives 0, while 0640 would leave 040 and fail.
  EXPECT_EQ(st.st_mode & 077, 0u);

  // reopened: the same key and the same accounts
  auto reopened = IdentityProvider::open(dir_);
  ASSERT_TRUE(reopened);
  auto& again = *reopened;
  EXPECT_EQ(again->public_key(), p->public_key());
  EXPECT_TRUE(again->sign_in("ann", "wrong", wire::kProviderAccount).token.empty());
  EXPECT_FALSE(again->sign_in("ann", "correct horse", wire::kProviderSocial).token.empty());
}

TEST_F(IdentityProviderTest, TheSandboxStoreSignsSandboxReceiptsWithItsOwnKey) {
  auto opened = engine::services::SandboxStore::open(dir_ / "store");
  ASSERT_TRUE(opened) << opened.error();
  auto& store = *opened;
  auto bought = store->purchase("dev.pantry.game", "rupy_pack_1");
  auto receipt = wire::verify_purchase_token(bought.purchase_token, store->public_key());
  ASSERT_TRUE(receipt);
  EXPECT_EQ(receipt->environment, wire::kSandbox);
  EXPECT_EQ(receipt->product_id, "rupy_pack_1");
  // Buying the same product twice must give two distinct tokens.
  EXPECT_NE(store->purchase("dev.pantry.game", "rupy_pack_1").purchase_token, bought.purchase_token);
  EXPECT_NE(bought.receipt_text.find("rupy_pack_1"), std::string::npos);
  auto idp = IdentityProvider::open(dir_ / "identity");
  ASSERT_TRUE(idp);
  EXPECT_FALSE(wire::verify_purchase_token(bought.purchase_token, (*idp)->public_key()));
}

}  // namespace
