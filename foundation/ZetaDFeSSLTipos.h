#pragma once
// Types of the certificate and signature layer that the fiscal foundation
// needs too. They live here, below that layer, so both can name them.

// Digest algorithms, in the layer's order. The signature template tells apart
// only SHA-256, SHA-512 and the rest (which means SHA-1).
enum TSSLDgst : int { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
