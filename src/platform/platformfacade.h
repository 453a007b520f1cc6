#pragma once
// The facade's start-up work that needs the platform object: the default
// memory settings, the command line's "-url=" and "--stringtest", the
// generator's seed, the machine identifier, the data-folder prefixes, the
// play-statistics handler (for the setting "vardomine" or a file
// "vardomine.qzmod"), the asset index and the version line.
class TPlatform;
class TPlatformData;

void InitialisePlatformFacade(TPlatform& facade, TPlatformData& data);
