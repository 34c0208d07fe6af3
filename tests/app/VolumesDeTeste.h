// Itens e volumes de fita do gerador para os testes dos coordenadores e da linha
// de comando.
#pragma once

#include <string>
#include <vector>

#include "gera/VolumeFita.h"

// Um arquivo (ou pasta, quando o nome termina em "\") com os dados dados.
inline gera::ItemDoVolume ItemDeTeste(const std::u16string& nome, const std::string& dados = {}) {
    gera::ItemDoVolume i;
    i.nome = nome;
    i.dados.assign(dados.begin(), dados.end());
    i.atributos = !nome.empty() && nome.back() == u'\\' ? 0x10 : 0x20;
    return i;
}

inline gera::VolumeGerado VolumeDeTeste(const std::u16string& titulo,
                                        std::vector<gera::ItemDoVolume> itens) {
    gera::VolumeGerado v;
    v.cabecalho.titulo = titulo;
    v.itens = std::move(itens);
    return v;
}
