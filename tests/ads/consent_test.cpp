// The consent flow: the form keeps coming back while consent is required, a
// form is only shown when it is, and any error ends the flow with one line.
#include "support/ads_fixture.h"

namespace ads_test {
namespace {

using platform::ads::ConsentStatus;
using platform::ads::ConsentStep;
using Lines = std::vector<std::string>;
using Consent = AdsFixture;

// Keeps the consent calls in their order and drops the ad traffic mixed in with them. The list is
// taken by value, so it can be edited in place and returned.
Lines consentLines(Lines j) {
    std::erase_if(j, [](const std::string& l) { return !l.starts_with("ads.consent."); });
    return j;
}

TEST_F(Consent, TheFormComesBackWhileConsentIsRequired) {
    sdk().setConsentStatus(ConsentStatus::Required);
    AdsScript& a = boot(live);
    frames(2);
    EXPECT_EQ(consentLines(takeJournal()),
              (Lines{"ads.consent.update geography=EEA test_devices=1 under_age=false",
                     "ads.consent.load", "ads.consent.show"}));
    // Dismissing without a status leaves consent required, so each round loads and shows a form
    // again. The update call does not come back, as it belongs to start-up.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(sdk().dismissConsentForm()) << "round " << round;
        frames(2);
        EXPECT_EQ(consentLines(takeJournal()), (Lines{"ads.consent.load", "ads.consent.show"}));
    }
    // The player's choice leaves consent obtained: loaded once more, not shown.
    ASSERT_TRUE(sdk().dismissConsentForm(ConsentStatus::Obtained));
    frames(3);
    EXPECT_EQ(consentLines(takeJournal()), Lines{"ads.consent.load"});
    // The last form was loaded but not shown, so there is nothing to dismiss although the handle
    // checked next is still held.
    EXPECT_FALSE(sdk().dismissConsentForm()) << "no form is on screen";
    EXPECT_TRUE(holds(a, "_consentForm"));
    EXPECT_EQ(errors_, Lines{});
}

// Each row pairs a status with the calls expected after the update. Required shows the form, the
// other three statuses only load it, and with no form available even Required loads nothing.
TEST_F(Consent, AFormIsLoadedAndKeptButShownOnlyWhenRequired) {
    struct Case {
        ConsentStatus status;
        bool formAvailable;
        Lines lines;
    } cases[] = {
        {ConsentStatus::NotRequired, true, {"ads.consent.load"}},
        {ConsentStatus::Obtained, true, {"ads.consent.load"}},
        {ConsentStatus::Unknown, true, {"ads.consent.load"}},
        {ConsentStatus::Required, true, {"ads.consent.load", "ads.consent.show"}},
        {ConsentStatus::Required, false, {}},
    };
    for (const Case& c : cases) {
        // Starts each row afresh. The SDK settings go between restart and boot because the flow
        // begins during boot.
        restart();
        sdk().setConsentStatus(c.status);
        sdk().setFormAvailable(c.formAvailable);
        AdsScript& a = boot(live);
        frames(3);
        Lines j = consentLines(takeJournal());
        j.erase(j.begin());  // the update
        EXPECT_EQ(j, c.lines) << static_cast<int>(c.status) << " form " << c.formAvailable;
        EXPECT_EQ(holds(a, "_consentForm"), c.formAvailable);
    }
}

// The expected calls show how far the flow got before the failing step ended it: a failed load,
// for instance, leaves the load call but no show.
TEST_F(Consent, AnErrorEndsTheFlowWithOneErrorLine) {
    struct Case {
        ConsentStep step;
        Lines lines;  // consent calls after the update
    } cases[] = {
        {ConsentStep::Update, {}},
        {ConsentStep::Load, {"ads.consent.load"}},
        {ConsentStep::Show, {"ads.consent.load", "ads.consent.show"}},
    };
    for (const Case& c : cases) {
        restart();
        sdk().setConsentStatus(ConsentStatus::Required);
        sdk().failNextConsent(c.step, "Consent went wrong (code 7)");
        boot(live);
        // Several frames pass so that a retry or a repeated error would have time to appear and
        // break the exact comparisons below.
        frames(5);
        Lines j = consentLines(takeJournal());
        // Removes the update line, which is in the journal even when the update itself is the step
        // that fails.
        j.erase(j.begin());
        EXPECT_EQ(j, c.lines) << static_cast<int>(c.step);
        EXPECT_EQ(errors_, Lines{"Consent went wrong (code 7)"}) << static_cast<int>(c.step);
        EXPECT_FALSE(sdk().dismissConsentForm()) << "no form stays on screen";
    }
}

TEST_F(Consent, AdsAreRequestedWithoutWaitingForConsent) {
    sdk().setConsentStatus(ConsentStatus::Required);
    sdk().setDelay(5);
    // No frame runs after boot, so the journal holds only what start-up sent by itself. The
    // interstitial load is already there although consent is required and no form has been
    // answered.
    boot(live);
    Lines j = takeJournal();
    EXPECT_EQ(j.front(), "ads.consent.update geography=EEA test_devices=1 under_age=false");
    EXPECT_EQ(count(j, "ads.load interstitial unit/normal"), 1);
}

}  // namespace
}  // namespace ads_test
