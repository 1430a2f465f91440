#include "game/effects/mission_texts.h"

namespace game {

// One entry per level number, exactly as the briefing box shows them (blanks and wording kept).
const std::vector<std::string>& PlainBriefings() {
  static const std::vector<std::string> kTexts = {
      /*  0 */ "Mr. Blue Shirt is a double agent. Eliminate him.",
      /*  1 */ "The Guy wearing cap  is responsible for a concert massacre last year. Kill him!",
      /*  2 */ "Three men are planning that where to sell their drugs. Kill  the guy with Black shirt, he is boss of this Plan.",
      /*  3 */ "Mr. Ashtonis out to sell a Black Bag full of drugs, kill him!",
      /*  4 */ "Eliminate all terrorists on the rooftop.",
      /*  5 */ "Some Robbers have robbed a building and now they are going to escape from the scene. Eliminate all of them.",
      /*  6 */ "Stop the serial killer wearing a Green shirt. Get him before he harms anyone.",
      /*  7 */ "The guy carrying the briefcase just stole some intelligence documents. Eliminate him.",
      /*  8 */ "Eliminate the men with the guns , before they can harm innocent civilians.",
      /*  9 */ "Eliminate the thug trying to harm the old citizen. Teach him respect! ",
      /* 10 */ "The drug mafia boss  is holding an all present secret meeting in his Car. Take a clean shot.",
      /* 11 */ "Steve a celebrated spare parts dealer is stealing the sports car. Shoot the guy with the car keys before he can get in to the car.",
      /* 12 */ "A local grocery store has been robbed, the robbers are escaping with the loot and cash. Eliminate all three of them .",
      /* 13 */ "An IT guy  is hacking into the bank ATM machine with his laptop. Eliminate him before he suceeds.",
      /* 14 */ "An intelligence exchange is taking place at the street cafe. The meeting is underthreat of being cut short. Kill the guy in Dark blue hat to prevent an intelligence leak.",
      /* 15 */ "Dress purchase gone wrong The lady is threatining the shop staff outside the shop, kill the culprit.",
      /* 16 */ "Some criminals are on the run from police. Shoot the tyre of the car and eliminate the people getting out of the car.",
      /* 17 */ "Agent Kazim  is out on the streets mingling with civilians. Somehow one of the enemies have recognized him and is in pursuit to kill our agent. Eliminate the assasin.",
      /* 18 */ "Kill the Woman with important national security breach news . She will walk towards the media van parked near the curb.",
      /* 19 */ "The street thug  has just vandalized a local grocery store afterhours. Eliminate him before he vanishes out of sight.",
      /* 20 */ "Three persons  are detected, planning terrorism crime. Kill them before they send their plan to their leader.",
      /* 21 */ "After a meeting with his boss  a gangster is dropped off, from a car. Kill that person.",
      /* 22 */ "A suicide bomber is seen in the city, kill him to protect your city.",
      /* 23 */ "Four known Gangsters are present in the street. They have charges of street gang works. Kill them before they leave the area.",
      /* 24 */ "Kill the person with body guard. He is a blackmailer.",
      /* 25 */ "Two criminals will meet in a place to decide where to sell endangered things. Take them out.",
      /* 26 */ "Kill three Assasins on the rooftop waiting for the rich businessman to kill.",
      /* 27 */ "The Brave cops need your help to eliminate the gangsters.",
      /* 28 */ "Kill four bandits  and their boss without being spotted.",
      /* 29 */ "There is a mass prison break out! Eliminate all the inmates  .",
      /* 30 */ "Shoot the helicopter which is in the scene to take the deadbodies of prisoners.",
      /* 31 */ "It is illegal to holding a handgun and making innocent people hostages. Put the Criminal down who is  Holding a Gun.",
      /* 32 */ "A person will pickup a bag from a dog. The bag is full of exlosive. Kill the guy who will pickup the bag .",
      /* 33 */ "Eliminate the hostage taker , be careful!",
      /* 34 */ "After being arrested for a crime,John and his gang are now threatening innocent citizen. Its time to kill all of them before they hurt the people.",
      /* 35 */ "After being frustrated some  Criminals are using brute-force to plant the bombs on a government building. Eliminate all of them before they fulfill their plan.",
      /* 36 */ "City has been occupied by the  gangsters  and they are harassing the women. Set the women free by killing the gangsters.",
  };
  return kTexts;
}

const std::vector<std::string>& MarkedBriefings() {
  static const std::vector<std::string> kTexts = {
      /*  0 */ "<color=orange> <b> Mr. Blue Jacket </b> </color> is a double agent. Eliminate him.",
      /*  1 */ "<color=orange> <b>The Guy wearing cap </b></color> is responsible for a concert massacre last year. Kill him!",
      /*  2 */ "Three men are planning that where to sell their drugs. Kill  <color=orange> <b> the guy with blue shirt </b> </color> , he is boss of this Plan. .",
      /*  3 */ "<color=orange> <b>Mr. Ashton </b></color> is out to sell a briefcase full of drugs, kill him!",
      /*  4 */ "Eliminate all <color=orange> <b>terrorists on the rooftop </b></color>.",
      /*  5 */ "Eliminate the <color=orange> <b>hostage taker </b></color>, be careful!",
      /*  6 */ "Stop the serial killer wearing a <color=orange> <b>Green shirt </b> </color>. Get him before he harms anyone.",
      /*  7 */ "<color=orange> <b>The guy carrying the briefcase </b></color> just stole some intellignence documents. Eliminate him.",
      /*  8 */ "Eliminate <color=orange> <b>the men with the guns </b></color>, before they can harm innocent civilians.",
      /*  9 */ "Eliminate <color=orange> <b>the thug </b></color> trying to harm the old citizen. Teach him respect! ",
      /* 10 */ "<color=orange> <b>The drug mafia boss </b></color> is holding an all present secret meeting in his Car. Take a clean shot.",
      /* 11 */ "<color=orange> <b>Steve </b></color>, a celebrated spare parts dealer is stealing the sports car. Shoot the guy with the car keys before he can get in to the car.",
      /* 12 */ "A local grocery store has been robbed, the robbers are escaping with the loot and cash. Eliminate <color=orange> <b>all three of them </b> </color>.",
      /* 13 */ "<color=orange> <b>An IT guy </b></color> is hacking into the bank ATM machine with his laptop. Eliminate him before he suceeds.",
      /* 14 */ "An intelligence exchange is taking place at the street cafe. The meeting is underthreat of being cut short. Kill the guy in <color=orange> <b>blue hat </b></color> to prevent an intelligence leak.",
      /* 15 */ "Dress purchase gone wrong - <color=orange> <b>The lady </b></color> is threatining the shop staff outside the shop, kill the culprit.",
      /* 16 */ "Some criminals are on the run from police. Shoot <color=orange> <b>the tyre of the car </b></color> and eliminate the people getting out of the car.",
      /* 17 */ "<color=orange> <b>Agent Kazim </b></color> is out on the streets mingling with civilians. Somehow one of the enemies have recognized him and is in pursuit to kill our agent. Eliminate the assasin.",
      /* 18 */ "Kill <color=orange> <b>the man with important national security breach news </b></color>. He will walk towards the media van parked near the curb.",
      /* 19 */ "<color=orange> <b>The street thug </b></color> has just vandalized a local grocery store afterhours. Eliminate him before he vanishes out of sight.",
      /* 20 */ "<color=orange> <b>Three persons </b></color> are detected, planning terrorism crime. Kill them before they send their plan to their leader.",
      /* 21 */ "After a meeting with his boss <color=orange> <b> a gangster </b></color> is dropped off, from a car. Kill that person.",
      /* 22 */ "A <color=orange> <b>suicide bomber </b></color> is seen in the city, kill him to protect your city.",
      /* 23 */ "<color=orange> <b>Four known Gangsters </b></color> are present in the street. They have charges of street gang works. Kill them before they leave the area.",
      /* 24 */ "<color=orange> <b>Kill the person with body guard </b></color>. He is a blackmailer.",
      /* 25 */ "<color=orange> <b> Two criminals </b></color> will meet in a place to decide where to sell endangered things. Take them out.",
      /* 26 */ "Kill <color=orange> <b> three Assasins </b></color> on the rooftop waiting for the rich businessman to kill.",
      /* 27 */ "The Brave cops need your help to eliminate <color=orange> <b>the gangsters </b></color>.",
      /* 28 */ "Kill <color=orange> <b>four bandits </b></color> and their boss without being spotted.",
      /* 29 */ "There is a mass prison break out! Eliminate all <color=orange> <b>the inmates </b></color> .",
      /* 30 */ "Shoot the <color=orange> <b> helicopter </b></color> which is in the scene to take the deadbodies of prisoners.",
      /* 31 */ "It is illegal to holding a handgun and making innocent people hostages. Put the Criminal down who is  <color=orange> <b>Holding a Gun.</b></color>.",
      /* 32 */ "A person will pickup a bag from a dog. The bag is full of exlosive. <color=orange> <b>Kill the guy who will pickup the bag </b></color>.",
      /* 33 */ "<color=orange> <b> Some Robbers </b></color> have robbed a building and now they are going to escape from the scene. Eliminate all of them.",
      /* 34 */ "After being arrested for a crime, <color=orange> <b> John and his gang </b> </color> are now threatening innocent citizen. Its time to kill all of them before they hurt the people.",
      /* 35 */ "After being frustrated some <color=orange> <b> Criminals </b> </color> are using brute-force to plant the bombs on a government building. Eliminate all of them before they fulfill their plan.",
      /* 36 */ "City has been occupied by the <color=orange> <b> gangsters </b> </color> and they are harassing the women. Set the women free by killing the <color=orange>  <b> gangsters </b> </color>.",
  };
  return kTexts;
}

}  // namespace game
