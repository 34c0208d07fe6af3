// Montagem de registros ZIP byte a byte para os testes dos leitores. Cada campo
// tem o valor que o K.A.P Backup grava; o teste muda só o que quer exercitar.
// (Independente do gerador de exemplos: só bytes, sem código dos leitores.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Bytes {
    std::vector<uint8_t> v;
    Bytes& u8(uint8_t x) {
        v.push_back(x);
        return *this;
    }
    Bytes& u16(uint16_t x) { return u8(x & 0xFF).u8(x >> 8); }
    Bytes& u32(uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
    Bytes& u64(uint64_t x) { return u32(static_cast<uint32_t>(x)).u32(x >> 32); }
    Bytes& str(const std::string& s) {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& mais(const std::vector<uint8_t>& outro) {
        v.insert(v.end(), outro.begin(), outro.end());
        return *this;
    }
};

// Campo extra ZIP64 com os valores dados (cabeçalho tag 1 + tamanho).
inline std::string ExtraZip64(const std::vector<uint64_t>& valores8,
                              std::optional<uint32_t> disco = std::nullopt) {
    Bytes b;
    b.u16(1).u16(static_cast<uint16_t>(valores8.size() * 8 + (disco ? 4 : 0)));
    for (uint64_t x : valores8) {
        b.u64(x);
    }
    if (disco) {
        b.u32(*disco);
    }
    return std::string(b.v.begin(), b.v.end());
}

// Campo extra NTFS de 36 bytes com os três tempos.
inline std::string ExtraNTFS(uint64_t gravacao, uint64_t acesso, uint64_t criacao) {
    Bytes b;
    b.u16(0x000a).u16(32).u32(0).u16(1).u16(24).u64(gravacao).u64(acesso).u64(criacao);
    return std::string(b.v.begin(), b.v.end());
}

struct Central {
    uint32_t assinatura = 0x02014b50;
    uint16_t feitaPor = 20, precisa = 20, flags = 8, metodo = 8;
    uint16_t hora = 0x6a41, data = 0x5821;
    uint32_t crc = 0xCAFEF00D, comprimido = 100, original = 200;
    std::string nome = "dados\\a.txt";
    std::string extra;
    std::string comentario;
    std::optional<uint16_t> tamanhoNome, tamanhoComentario;
    uint16_t disco = 0, internos = 0;
    uint32_t externos = 0x20, deslocamento = 0;
    std::optional<std::string> acl;  // com o bloco de segurança (tamanho + bytes)
    std::optional<uint32_t> tamanhoAcl;

    std::vector<uint8_t> Monta() const {
        Bytes b;
        b.u32(assinatura).u16(feitaPor).u16(precisa).u16(flags).u16(metodo).u16(hora).u16(data);
        b.u32(crc).u32(comprimido).u32(original);
        b.u16(tamanhoNome.value_or(static_cast<uint16_t>(nome.size())));
        b.u16(static_cast<uint16_t>(extra.size()));
        b.u16(tamanhoComentario.value_or(static_cast<uint16_t>(comentario.size())));
        b.u16(disco).u16(internos).u32(externos).u32(deslocamento);
        b.str(nome).str(extra).str(comentario);
        if (acl) {
            b.u32(tamanhoAcl.value_or(static_cast<uint32_t>(acl->size()))).str(*acl);
        }
        return b.v;
    }
};

struct Local {
    uint32_t assinatura = 0x04034b50;
    uint16_t versao = 20, flags = 8, metodo = 8, hora = 0x6a41, data = 0x5821;
    uint32_t crc = 0, comprimido = 0, original = 0;
    std::string nome = "dados\\a.txt";
    uint16_t tamanhoExtra = 0;

    std::vector<uint8_t> Monta() const {
        Bytes b;
        b.u32(assinatura).u16(versao).u16(flags).u16(metodo).u16(hora).u16(data);
        b.u32(crc).u32(comprimido).u32(original);
        b.u16(static_cast<uint16_t>(nome.size())).u16(tamanhoExtra).str(nome);
        return b.v;
    }
};

// Fim do diretório central; marca "KAP" versão 1 com as chaves, ou outro comentário.
struct Fim {
    uint16_t disco = 0, discoInicio = 0, entradasDisco = 1, entradas = 1;
    uint32_t tamanho = 0, deslocamento = 0;
    std::optional<std::string> comentario = Marca(0);

    static std::string Marca(uint8_t chaves, uint16_t versao = 1,
                             const std::string& letras = "KAP") {
        Bytes b;
        b.str(letras).u16(versao).u8(chaves);
        return std::string(b.v.begin(), b.v.end());
    }

    std::vector<uint8_t> Monta() const {
        Bytes b;
        b.u32(0x06054b50).u16(disco).u16(discoInicio).u16(entradasDisco).u16(entradas);
        b.u32(tamanho).u32(deslocamento);
        b.u16(static_cast<uint16_t>(comentario ? comentario->size() : 0));
        if (comentario) {
            b.str(*comentario);
        }
        return b.v;
    }
};

struct Fim64 {
    uint32_t disco = 0, discoInicio = 0;
    uint64_t entradasDisco = 1, entradas = 1, tamanho = 0, deslocamento = 0;

    std::vector<uint8_t> Monta() const {
        Bytes b;
        b.u32(0x06064b50).u64(44).u16(45).u16(45).u32(disco).u32(discoInicio);
        b.u64(entradasDisco).u64(entradas).u64(tamanho).u64(deslocamento);
        return b.v;
    }
};

inline std::vector<uint8_t> Localizador64(uint64_t deslocamento, uint32_t disco = 0,
                                          uint32_t discos = 1) {
    Bytes b;
    b.u32(0x07064b50).u32(disco).u64(deslocamento).u32(discos);
    return b.v;
}
