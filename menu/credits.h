#pragma once
// The credits a player sees: every CC-BY entry of assets/CREDITS.md, whose
// licence asks that its author be named where the work is used.
#include <string>
#include <vector>



/// "file: author (licence)" for each table row of the credits file whose
/// licence (its last column) is a CC-BY one, in the file's order.
std::vector<std::string> ccByCredits(const std::string& creditsMarkdown);


