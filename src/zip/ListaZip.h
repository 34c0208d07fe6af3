// A listagem de um arquivo ZIP: uma entrada por membro ou pasta, com a pasta e o
// nome separados, como as janelas, a linha de comando e o coordenador a consomem.
//
// Os textos não são copiados: a pasta e o nome de cada entrada são vistas do nome
// guardado na entrada do diretório central (pCentralDir), que o arquivo ZIP já
// mantém com "\" no lugar de "/". Abrir um backup de centenas de milhares de
// entradas não escreve os nomes duas vezes, e as vistas valem enquanto valer
// pCentralDir.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Texto.h"
#include "foundation/Utilitarios.h"

class TCentralDirectoryEntry;

// Uma entrada listada.
class TZIPEntry {
  public:
    WideStringView pName;     // parte do nome do arquivo ("" numa pasta)
    TDateTime pModified = 0;  // data e hora DOS; 0 quando inválidas
    int64_t pUncompressedSize = 0;
    int64_t pCompressedSize = 0;
    WideStringView pPath;  // parte da pasta, terminada em "\" (o nome inteiro numa pasta)
    TCentralDirectoryEntry* pCentralDir = nullptr;  // do arquivo ZIP

    // A pasta e o nome juntos.
    WideString NomeCompleto() const;
    // 0-100: quanto a compressão economizou.
    uint8_t Ratio() const;
};

class TListaZIPEntry {
  public:
    TListaZIPEntry() = default;
    TListaZIPEntry(TListaZIPEntry&&) noexcept = default;
    TListaZIPEntry& operator=(TListaZIPEntry&&) noexcept = default;
    TListaZIPEntry(const TListaZIPEntry&) = delete;
    TListaZIPEntry& operator=(const TListaZIPEntry&) = delete;

    // Uma entrada nova; pasta e nome precisam durar tanto quanto a listagem.
    TZIPEntry& Acrescenta(WideStringView pasta, WideStringView nome);
    void Reserva(size_t entradas) { pEntradas.reserve(entradas); }

    size_t size() const { return pEntradas.size(); }
    bool empty() const { return pEntradas.empty(); }
    const TZIPEntry& operator[](size_t i) const { return pEntradas[i]; }
    TZIPEntry& operator[](size_t i) { return pEntradas[i]; }
    const TZIPEntry& at(size_t i) const { return pEntradas.at(i); }
    TZIPEntry& at(size_t i) { return pEntradas.at(i); }
    std::vector<TZIPEntry>::const_iterator begin() const { return pEntradas.begin(); }
    std::vector<TZIPEntry>::const_iterator end() const { return pEntradas.end(); }

  private:
    std::vector<TZIPEntry> pEntradas;
};
