// Project files of one folder in list order: letter case ignored, accented
// letters beside their base letter, Ñ after N, spaces, punctuation and
// digits before letters, hyphens counted only between names otherwise alike,
// other scripts last. Every name can stand in one folder on any host (no two
// differ only in letter case).
#pragma once

#include <string>
#include <vector>

namespace morvane::testing {

inline std::vector<std::string> namesInListOrder() {
    const char* const names[] = {
        " espacio.vbp",
        "_privado.vbp",
        "~copia.vbp",
        "1 Inicio.vbp",
        "10.vbp",
        "2024.vbp",
        "A_B.vbp",
        "AB.vbp",
        "A-B.vbp",
        "Abaco.vbp",
        "\xc3\x81"
        "baco.vbp",  // Ábaco
        "abad.vbp",
        "Anzuelo.vbp",
        "A\xc3\xb1o.vbp",  // Año
        "\xc3\x87"
        "esar.vbp",  // Çesar
        "Compras.vbp",
        "Dono.vbp",
        "D'Ono.vbp",
        "Hola.vbp",
        "\xc3\x8d"
        "ndice.vbp",  // Índice
        "Jota.vbp",
        "Nandu.vbp",
        "Nube.vbp",
        "\xc3\x91"
        "and\xc3\xba.vbp",  // Ñandú
        "Ocaso.vbp",
        "\xc5\x92"
        "uvre.vbp",  // Œuvre
        "Oso.vbp",
        "Proyecto (copia).vbp",
        "Proyecto.vbp",
        "Proyecto2.vbp",
        "Stra\xc3\x9f"
        "e.vbp",  // Straße
        "Strauss.vbp",
        "ventas.vbp",
        "Ventas2.vbp",
        "zeta.vbp",
        "Zorro.vbp",
        "\xe4\xb8\xad\xe6\x96\x87.vbp",  // 中文
    };
    return {std::begin(names), std::end(names)};
}

}  // namespace morvane::testing
