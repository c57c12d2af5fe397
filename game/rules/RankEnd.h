#pragma once
// What the end of the current rank means, decided in one place: the status bar acts on it after
// every weight gain, and the adventure success screen asks the same question.

/// The outcome of a weight gain for the rank it was made in.
enum class RankEnd {
  None,        ///< the top rank, or weight still missing: nothing happens
  LifeChoice,  ///< the rank ends in the life choice (the rank is not raised yet)
  OldAge,      ///< the rank ends in death of old age (death 301)
  RankUp,      ///< an ordinary rank-up to the next rank
};

/// The decision from its facts, in this order of precedence: at the top rank or with weight still
/// missing (leftWeight > 0) nothing; else the life choice; else old age; else a rank-up.
RankEnd rankEndWith(bool isMaxLevel, int leftWeight, bool endsInLifeChoice, bool endsInOldAge);
