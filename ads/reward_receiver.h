#pragma once
// Whom a rewarded ad watched to the end pays. The ad service owns this seam
// and knows nothing of the menus; the main menu, while it is open, registers
// itself as the receiver (AdsScript::setRewardReceiver).
class RewardReceiver {
  public:
    /// Adds coins to the player's balance (and shows it).
    virtual void payRewardCoins(int coins) = 0;
    /// Unlocks the wheel set on show.
    virtual void unlockRewardWheels() = 0;
    /// Unlocks the flag on show.
    virtual void unlockRewardFlag() = 0;

  protected:
    ~RewardReceiver() = default;
};
