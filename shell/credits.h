// Who made the program: the console lines at the exit and the menu's credit texts.
#pragma once

// First console line at the exit: the authors.
inline constexpr char credit_authors[] = "Explorador de Fractais - Equipa do Projecto Fractais";
// Second console line, also the words after the menu's farewell: organisation, town, year.
inline constexpr char credit_organisation[] = "PROJECTO FRACTAIS, Lisboa, 1994";
