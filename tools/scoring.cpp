#include "scoring.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace scoring {

namespace {
constexpr double kStartRating = 1500;
constexpr double kMinProbability = 1e-15;
}  // namespace

Outcome OutcomeOf(int homeGoals, int awayGoals) {
  return homeGoals > awayGoals ? Outcome::Home : homeGoals == awayGoals ? Outcome::Draw : Outcome::Away;
}

Probs Normalized(Probs p) {
  p.home = std::max(p.home, 0.0);
  p.draw = std::max(p.draw, 0.0);
  p.away = std::max(p.away, 0.0);
  const double sum = p.home + p.draw + p.away;
  if (!(sum > 0)) return Probs{};
  return {p.home / sum, p.draw / sum, p.away / sum};
}

double Rps(const Probs& p, Outcome o) {
  const double oh = o == Outcome::Home, od = o == Outcome::Draw;
  const double c1 = p.home - oh, c2 = p.home + p.draw - oh - od;
  return (c1 * c1 + c2 * c2) / 2;
}

double Brier(const Probs& p, Outcome o) {
  double sum = 0;
  for (Outcome k : {Outcome::Home, Outcome::Draw, Outcome::Away}) {
    const double d = p[k] - (k == o ? 1.0 : 0.0);
    sum += d * d;
  }
  return sum;
}

double LogLoss(const Probs& p, Outcome o) { return -std::log(std::max(p[o], kMinProbability)); }

void Reliability::Add(double p, bool happened) {
  const double y = happened ? 1 : 0;
  n += 1;
  sumP += p;
  sumY += y;
  sumPP += p * p;
  sumPY += p * y;
}

Reliability& Reliability::operator+=(const Reliability& o) {
  n += o.n;
  sumP += o.sumP;
  sumY += o.sumY;
  sumPP += o.sumPP;
  sumPY += o.sumPY;
  return *this;
}

double Reliability::Slope() const {
  if (n < 2) return 0;
  const double spread = sumPP - sumP * sumP / n;
  // Probabilities that hardly vary give no slope worth the name.
  if (!(spread > 1e-12 * n)) return 0;
  return (sumPY - sumP * sumY / n) / spread;
}

void Scores::Add(const Probs& p, Outcome o) {
  rps += Rps(p, o);
  brier += Brier(p, o);
  logLoss += LogLoss(p, o);
  home.Add(p.home, o == Outcome::Home);
  away.Add(p.away, o == Outcome::Away);
  ++games;
}

Scores& Scores::operator+=(const Scores& o) {
  rps += o.rps;
  brier += o.brier;
  logLoss += o.logLoss;
  games += o.games;
  home += o.home;
  away += o.away;
  return *this;
}

Probs Frequencies::Predict() const {
  const double n = games() + 3.0;
  return {(counts_[0] + 1) / n, (counts_[1] + 1) / n, (counts_[2] + 1) / n};
}

EloSettings FootballElo() { return {}; }
// Fewer draws between equals (about 12 %) and a smaller home edge.
EloSettings HockeyElo() { return {20, 35, 0.27, 2.0 / 3}; }

double Elo::Rating(const std::string& team) const {
  auto it = ratings_.find(team);
  return it == ratings_.end() ? kStartRating : it->second;
}

Probs Elo::Predict(const std::string& home, const std::string& away) const {
  const double d = Rating(home) + s_.homeAdvantage - Rating(away);
  const double h = std::pow(10.0, d / 800), a = std::pow(10.0, -d / 800);
  return Normalized({h, s_.drawWeight, a});
}

void Elo::Update(const std::string& home, const std::string& away, Outcome o) {
  const Probs p = Predict(home, away);
  const double expected = p.home + p.draw / 2;
  const double actual = o == Outcome::Home ? 1.0 : o == Outcome::Draw ? 0.5 : 0.0;
  const double change = s_.k * (actual - expected);
  const double rh = Rating(home), ra = Rating(away);
  ratings_[home] = rh + change;
  ratings_[away] = ra - change;
}

void Elo::NewSeason(const std::vector<std::string>& teams) {
  const std::set<std::string> next(teams.begin(), teams.end());
  double leftSum = 0;
  int left = 0;
  for (const auto& [name, rating] : ratings_)
    if (!next.count(name)) {
      leftSum += rating;
      ++left;
    }
  const double newcomer = left > 0 ? leftSum / left : kStartRating;
  std::map<std::string, double> kept;
  for (const std::string& t : teams) {
    auto it = ratings_.find(t);
    const double r = it == ratings_.end() ? newcomer : it->second;
    kept[t] = kStartRating + s_.carryOver * (r - kStartRating);
  }
  ratings_ = std::move(kept);
}

}  // namespace scoring
