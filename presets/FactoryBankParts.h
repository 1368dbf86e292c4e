#pragma once

#include "FactoryBank.h"

#include <vector>

// The bank is assembled from one list per family of categories, in program
// order. Each appends its records to the bank under construction.
namespace factory_bank
{
using Bank = std::vector<FactoryPreset>;

void addBasicAndSimple(Bank& bank);
void addBass(Bank& bank);
void addLead(Bank& bank);
void addPadAndStrings(Bank& bank);
void addBrass(Bank& bank);
void addPluckAndBell(Bank& bank);
void addKeys(Bank& bank);
void addArpDrumAndFx(Bank& bank);
} // namespace factory_bank
