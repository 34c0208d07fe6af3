// Registros de membro: entrada do diretório central, cabeçalho local e descritor
// de dados, lidos de buffers inteiros e de fontes que entregam 1 e 31 bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RegistrosTesteMontagem.h"
#include "foundation/Erros.h"
#include "zip/CentralDirectoryEntry.h"
#include "zip/DataDescriptor.h"
#include "zip/LocalFileHeader.h"

namespace {

const WideString kNome = u"Z:\\backup.zip";
const uint32_t kPedacos[] = {0, 1, 31};

TCentralDirectoryEntry LeCentral(const std::vector<uint8_t>& bytes, uint32_t pedaco,
                                 bool unicode = false, bool lerACL = false) {
    TFonteMemoria fonte(bytes, pedaco);
    TCentralDirectoryEntry e(unicode, 10);
    e.Load(fonte, kNome, lerACL);
    return e;
}

TLocalFileHeader LeLocal(const std::vector<uint8_t>& bytes, uint32_t pedaco, bool unicode = false) {
    TFonteMemoria fonte(bytes, pedaco);
    TLocalFileHeader h(false, unicode, 10, _Normal);
    h.Load(fonte, kNome);
    return h;
}

// Roda o corpo para cada tamanho de pedaço, com o tamanho no rastro.
void ParaCadaPedaco(const std::function<void(uint32_t)>& corpo) {
    for (uint32_t pedaco : kPedacos) {
        SCOPED_TRACE("pedaço " + std::to_string(pedaco));
        corpo(pedaco);
    }
}

}  // namespace

// Disposição conferida à mão: um arquivo "a" guardado, sem extras.
TEST(CentralDirectoryEntry, LeDisposicaoFixadaByteAByte) {
    const std::vector<uint8_t> bytes = {0x50, 0x4b, 0x01, 0x02,  // assinatura
                                        0x0a, 0x00, 0x0a, 0x00,  // feita por 10, precisa 10
                                        0x08, 0x00, 0x00, 0x00,  // flags 8, método 0
                                        0x41, 0x6a, 0x21, 0x58,  // hora, data
                                        0x78, 0x56, 0x34, 0x12,  // CRC
                                        0x05, 0x00, 0x00, 0x00,  // comprimido 5
                                        0x05, 0x00, 0x00, 0x00,  // original 5
                                        0x01, 0x00, 0x00, 0x00,  // nome 1, extra 0
                                        0x00, 0x00, 0x02, 0x00,  // comentário 0, disco 2
                                        0x00, 0x00, 0x21, 0x00,  // internos 0, externos 0x00000021
                                        0x00, 0x00, 0x10, 0x20,  // deslocamento 0x00302010
                                        0x30, 0x00, 'a'};
    ParaCadaPedaco([&](uint32_t pedaco) {
        auto e = LeCentral(bytes, pedaco);
        EXPECT_EQ(e.pFileName, u"a");
        EXPECT_EQ(e.pCompressionMethod, 0);
        EXPECT_EQ(e.pCompressionMode, _NoneCompress);
        EXPECT_EQ(e.pLastModFileTime, 0x6a41);
        EXPECT_EQ(e.pLastModFileDate, 0x5821);
        EXPECT_EQ(e.pCRC32, 0x12345678);
        EXPECT_EQ(e.pCompressedSize, 5);
        EXPECT_EQ(e.pUncompressedSize, 5);
        EXPECT_EQ(e.pDiskNumberStart, 2u);
        EXPECT_EQ(e.pExternalFileAttributes, 0x21u);
        EXPECT_EQ(e.pRelativeOffsetOfLocalHeader, 0x302010);
        EXPECT_FALSE(e.pTemSenha);
        EXPECT_FALSE(e.pArqNTFS);
        EXPECT_FALSE(e.pArquivoUNC);
    });
}

TEST(CentralDirectoryEntry, RecusaCadaCampoQueOProdutoFixa) {
    struct Caso {
        const char* nome;
        std::function<void(Central&)> muda;
    };
    const Caso casos[] = {
        {"assinatura", [](Central& c) { c.assinatura = 0x04034b50; }},
        {"versão de outro compactador (63)", [](Central& c) { c.feitaPor = c.precisa = 63; }},
        {"versão 0", [](Central& c) { c.feitaPor = c.precisa = 0; }},
        {"versão necessária diferente", [](Central& c) { c.precisa = 10; }},
        {"flags 0", [](Central& c) { c.flags = 0; }},
        {"flags 1 sem descritor", [](Central& c) { c.flags = 1; }},
        {"flags com UTF-8 (0x808)", [](Central& c) { c.flags = 0x808; }},
        {"pasta comprimida", [](Central& c) { c.nome = "pasta/"; }},
        {"pasta com barra invertida comprimida", [](Central& c) { c.nome = "pasta\\"; }},
        {"método bzip2", [](Central& c) { c.metodo = 12; }},
        {"método 9", [](Central& c) { c.metodo = 9; }},
        {"comentário de 2 bytes", [](Central& c) { c.comentario = "ab"; }},
        {"atributos internos", [](Central& c) { c.internos = 1; }},
        {"ZIP64 sem o valor pedido",
         [](Central& c) {
             c.original = 0xFFFFFFFF;
             c.extra = ExtraZip64({});
         }},
        {"ZIP64 com um valor a menos",
         [](Central& c) {
             c.original = c.comprimido = 0xFFFFFFFF;
             c.extra = ExtraZip64({7});
         }},
        {"ZIP64 sem o disco",
         [](Central& c) {
             c.disco = 0xFFFF;
             c.extra = ExtraZip64({}) + "\x01\x00";
         }},
        {"ZIP64 negativo como inteiro com sinal",
         [](Central& c) {
             c.original = 0xFFFFFFFF;
             c.extra = ExtraZip64({0x8000000000000000ull});
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Central c;
        caso.muda(c);
        ParaCadaPedaco(
            [&](uint32_t pedaco) { EXPECT_THROW(LeCentral(c.Monta(), pedaco), EDCLExplode); });
    }
}

TEST(CentralDirectoryEntry, AceitaOQueOProdutoGrava) {
    struct Caso {
        const char* nome;
        std::function<void(Central&)> muda;
        std::function<void(const TCentralDirectoryEntry&)> confere;
    };
    const Caso casos[] = {
        {"pasta guardada",
         [](Central& c) {
             c.nome = "dados/";
             c.metodo = 0;
             c.feitaPor = c.precisa = 10;
         },
         [](const TCentralDirectoryEntry& e) { EXPECT_TRUE(e.EhPasta()); }},
        {"implode com senha",
         [](Central& c) {
             c.metodo = 10;
             c.flags = 9;
         },
         [](const TCentralDirectoryEntry& e) {
             EXPECT_TRUE(e.pTemSenha);
             EXPECT_EQ(e.pCompressionMode, _Normal);
         }},
        {"extra 36: só NTFS, mesmo com campo saturado",
         [](Central& c) {
             c.original = 0xFFFFFFFF;
             c.extra = ExtraNTFS(111, 222, 333);
         },
         [](const TCentralDirectoryEntry& e) {
             EXPECT_TRUE(e.pArqNTFS);
             EXPECT_EQ(e.pUncompressedSize, 0xFFFFFFFFll);
             EXPECT_EQ(e.DataModificacaoNTFS(), 111u);
             EXPECT_EQ(e.DataAcessoNTFS(), 222u);
             EXPECT_EQ(e.DataCriacaoNTFS(), 333u);
         }},
        {"extra 12: tamanho original de 64 bits",
         [](Central& c) {
             c.original = 0xFFFFFFFF;
             c.extra = ExtraZip64({0x123456789ull});
         },
         [](const TCentralDirectoryEntry& e) {
             EXPECT_EQ(e.pUncompressedSize, 0x123456789ll);
             EXPECT_EQ(e.pCompressedSize, 100);
             EXPECT_FALSE(e.pArqNTFS);
         }},
        {"todos os valores ZIP64, na ordem, e depois o NTFS",
         [](Central& c) {
             c.original = c.comprimido = c.deslocamento = 0xFFFFFFFF;
             c.disco = 0xFFFF;
             c.feitaPor = c.precisa = 45;
             c.extra = ExtraZip64({0x500000000ull, 0x400000000ull, 0x300000000ull}, 70000) +
                       ExtraNTFS(1, 2, 3);
         },
         [](const TCentralDirectoryEntry& e) {
             EXPECT_EQ(e.pUncompressedSize, 0x500000000ll);
             EXPECT_EQ(e.pCompressedSize, 0x400000000ll);
             EXPECT_EQ(e.pRelativeOffsetOfLocalHeader, 0x300000000ll);
             EXPECT_EQ(e.pDiskNumberStart, 70000u);
             EXPECT_TRUE(e.pArqNTFS);
             EXPECT_EQ(e.DataCriacaoNTFS(), 3u);
         }},
        {"só o deslocamento saturado: o primeiro valor é o deslocamento",
         [](Central& c) {
             c.deslocamento = 0xFFFFFFFF;
             c.extra = ExtraZip64({0x200000000ull});
         },
         [](const TCentralDirectoryEntry& e) {
             EXPECT_EQ(e.pRelativeOffsetOfLocalHeader, 0x200000000ll);
             EXPECT_EQ(e.pUncompressedSize, 200);
         }},
        {"comentário de 1 byte com o bit de compartilhamento",
         [](Central& c) { c.comentario = "\x01"; },
         [](const TCentralDirectoryEntry& e) { EXPECT_TRUE(e.pArquivoUNC); }},
        {"comentário de 1 byte sem o bit", [](Central& c) { c.comentario = "\x02"; },
         [](const TCentralDirectoryEntry& e) { EXPECT_FALSE(e.pArquivoUNC); }},
        {"nome de 8 bits termina no nulo", [](Central& c) { c.nome = std::string("ab\0cd", 5); },
         [](const TCentralDirectoryEntry& e) { EXPECT_EQ(e.pFileName, u"ab"); }},
        {"nome de 8 bits com letras da tabela", [](Central& c) { c.nome = "\x87\x84\x98"; },
         [](const TCentralDirectoryEntry& e) { EXPECT_EQ(e.pFileName, W("çäÿ")); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Central c;
        caso.muda(c);
        ParaCadaPedaco([&](uint32_t pedaco) { caso.confere(LeCentral(c.Monta(), pedaco)); });
    }
}

TEST(CentralDirectoryEntry, NomesUnicode) {
    struct Caso {
        std::string bytes;
        std::u16string esperado;
    };
    const Caso casos[] = {
        {std::string("a\0b\0c\0d\0e", 9), u"abcd"},  // 9 bytes: 4 caracteres
        {std::string("\xe7\x00/\x00", 4), u"ç/"},
        {"", u""},
        {"x", u""},
    };
    for (const auto& caso : casos) {
        Central c;
        c.nome = caso.bytes;
        c.metodo = 0;
        ParaCadaPedaco([&](uint32_t pedaco) {
            EXPECT_EQ(LeCentral(c.Monta(), pedaco, true).pFileName, caso.esperado);
        });
    }
}

TEST(CentralDirectoryEntry, BlocoDeSeguranca) {
    Central c;
    c.acl = std::string("\x01\x02\x03\x04\x05", 5);
    ParaCadaPedaco([&](uint32_t pedaco) {
        auto e = LeCentral(c.Monta(), pedaco, false, true);
        EXPECT_EQ(e.pACLSize, 5u);
        EXPECT_EQ(e.pACL, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
        e.FreeACLBuffer();
        EXPECT_EQ(e.pACLSize, 0u);
        EXPECT_TRUE(e.pACL.empty());
    });
    c.acl = "";
    ParaCadaPedaco([&](uint32_t pedaco) {
        auto e = LeCentral(c.Monta(), pedaco, false, true);
        EXPECT_EQ(e.pACLSize, 0u);
        EXPECT_TRUE(e.pACL.empty());
    });
}

// Um tamanho hostil não vira alocação: o bloco acaba antes e a leitura falha.
TEST(CentralDirectoryEntry, BlocoDeSegurancaMaiorQueOArquivo) {
    Central c;
    c.acl = "abc";
    c.tamanhoAcl = 0xFFFFFFF0;
    ParaCadaPedaco([&](uint32_t pedaco) {
        EXPECT_THROW(LeCentral(c.Monta(), pedaco, false, true), EFileRead);
    });
}

TEST(CentralDirectoryEntry, LeiturasCurtas) {
    Central c;
    c.extra = ExtraNTFS(1, 2, 3);
    c.comentario = "\x01";
    const auto inteiro = c.Monta();
    const size_t fimDoNome = 46 + c.nome.size();
    struct Caso {
        size_t bytes;
        bool eod;
    };
    const Caso casos[] = {
        {0, true},   // nada: fim do disco
        {1, false},  // registro fixo incompleto
        {45, false},
        {46, false},                  // sem o nome
        {fimDoNome - 1, false},       // nome pela metade
        {fimDoNome + 10, false},      // extra pela metade
        {inteiro.size() - 1, false},  // sem o byte do comentário
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.bytes);
        std::vector<uint8_t> curto(inteiro.begin(), inteiro.begin() + caso.bytes);
        ParaCadaPedaco([&](uint32_t pedaco) {
            if (caso.eod) {
                EXPECT_THROW(LeCentral(curto, pedaco), EDCLEOD);
            } else {
                try {
                    LeCentral(curto, pedaco);
                    ADD_FAILURE() << "leitura curta aceita";
                } catch (const EFileRead& e) {
                    EXPECT_EQ(e.FileName(), kNome);
                }
            }
        });
    }
}

// Duas entradas seguidas: a leitura para exatamente no fim de cada uma.
TEST(CentralDirectoryEntry, EntradasSeguidasComTodosOsCampos) {
    Central a;
    a.extra = ExtraZip64({9}, std::nullopt) + ExtraNTFS(4, 5, 6);
    a.original = 0xFFFFFFFF;
    a.comentario = "\x01";
    a.acl = "ACL";
    Central b;
    b.nome = "b.txt";
    b.acl = "";
    Bytes tudo;
    tudo.mais(a.Monta()).mais(b.Monta());
    ParaCadaPedaco([&](uint32_t pedaco) {
        TFonteMemoria fonte(tudo.v, pedaco);
        TCentralDirectoryEntry e1(false, 10), e2(false, 10);
        e1.Load(fonte, kNome, true);
        e2.Load(fonte, kNome, true);
        EXPECT_EQ(e1.pUncompressedSize, 9);
        EXPECT_EQ(e1.pACLSize, 3u);
        EXPECT_EQ(e2.pFileName, u"b.txt");
        EXPECT_EQ(fonte.Posicao(), tudo.v.size());
        EXPECT_THROW(TCentralDirectoryEntry(false, 10).Load(fonte, kNome, true), EDCLEOD);
    });
}

TEST(LocalFileHeader, LeDisposicaoFixadaByteAByte) {
    const std::vector<uint8_t> bytes = {0x50, 0x4b, 0x03, 0x04,  // assinatura
                                        0x2d, 0x00, 0x09, 0x00,  // versão 45, flags 9
                                        0x08, 0x00, 0x41, 0x6a,  // método 8, hora
                                        0x21, 0x58, 0x00, 0x00,  // data, CRC...
                                        0x00, 0x00, 0xff, 0xff,  // ...0, comprimido ZIP64
                                        0xff, 0xff, 0xff, 0xff,
                                        0xff, 0xff, 0x02, 0x00,  // original ZIP64, nome 2
                                        0x00, 0x00, 'x',  'y'};
    ParaCadaPedaco([&](uint32_t pedaco) {
        auto h = LeLocal(bytes, pedaco);
        EXPECT_EQ(h.pFileName, u"xy");
        EXPECT_EQ(h.pCompressionMethod, 8);
        EXPECT_EQ(h.pLastModFileTime, 0x6a41);
        EXPECT_EQ(h.pLastModFileDate, 0x5821);
        EXPECT_TRUE(h.pArquivoZip64);
    });
}

TEST(LocalFileHeader, RecusaCadaCampoQueOProdutoFixa) {
    struct Caso {
        const char* nome;
        std::function<void(Local&)> muda;
    };
    const Caso casos[] = {
        {"assinatura", [](Local& l) { l.assinatura = 0x02014b50; }},
        {"versão 45 sem ZIP64", [](Local& l) { l.versao = 45; }},
        {"ZIP64 sem versão 45",
         [](Local& l) {
             l.comprimido = 0xFFFFFFFF;
             l.original = 0xFFFFFFFF;
         }},
        {"pasta com versão 20",
         [](Local& l) {
             l.nome = "p\\";
             l.metodo = 0;
         }},
        {"versão 63", [](Local& l) { l.versao = 63; }},
        {"flags 0", [](Local& l) { l.flags = 0; }},
        {"pasta comprimida",
         [](Local& l) {
             l.nome = "p/";
             l.versao = 10;
         }},
        {"método 14", [](Local& l) { l.metodo = 14; }},
        {"CRC preenchido", [](Local& l) { l.crc = 1; }},
        {"tamanho comprimido preenchido", [](Local& l) { l.comprimido = 5; }},
        {"tamanho original preenchido", [](Local& l) { l.original = 5; }},
        {"campo extra", [](Local& l) { l.tamanhoExtra = 1; }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Local l;
        caso.muda(l);
        ParaCadaPedaco(
            [&](uint32_t pedaco) { EXPECT_THROW(LeLocal(l.Monta(), pedaco), EDCLExplode); });
    }
}

TEST(LocalFileHeader, AceitaPastasGuardadasEArquivosVersao10) {
    Local pasta;
    pasta.nome = "p/";
    pasta.versao = 10;
    pasta.metodo = 0;
    Local guardado;
    guardado.versao = 10;
    guardado.metodo = 0;
    ParaCadaPedaco([&](uint32_t pedaco) {
        EXPECT_EQ(LeLocal(pasta.Monta(), pedaco).pFileName, u"p/");
        auto h = LeLocal(guardado.Monta(), pedaco);
        EXPECT_EQ(h.pCompressionMethod, 0);
        EXPECT_FALSE(h.pArquivoZip64);
    });
}

TEST(LocalFileHeader, LeiturasCurtas) {
    const auto inteiro = Local().Monta();
    ParaCadaPedaco([&](uint32_t pedaco) {
        EXPECT_THROW(LeLocal({}, pedaco), EDCLEOD);
        EXPECT_THROW(LeLocal({inteiro.begin(), inteiro.begin() + 29}, pedaco), EFileRead);
        EXPECT_THROW(LeLocal({inteiro.begin(), inteiro.end() - 1}, pedaco), EFileRead);
    });
}

TEST(DataDescriptor, FormasDe12E20Bytes) {
    Bytes curto;
    curto.u32(0xDEADBEEF).u32(10).u32(20).u32(0x99999999);
    Bytes longo;
    longo.u32(0x01020304).u64(0x100000000ull).u64(0x200000000ull);
    ParaCadaPedaco([&](uint32_t pedaco) {
        TFonteMemoria f1(curto.v, pedaco);
        TDataDescriptor64 d1(false);
        EXPECT_EQ(d1.Size(), 12u);
        d1.Load(f1, kNome);
        EXPECT_EQ(static_cast<uint32_t>(d1.pCRC32), 0xDEADBEEFu);
        EXPECT_EQ(d1.pCompressedSize, 10);
        EXPECT_EQ(d1.pUncompressedSize, 20);
        EXPECT_EQ(f1.Posicao(), 12u);

        TFonteMemoria f2(longo.v, pedaco);
        TDataDescriptor64 d2(true);
        EXPECT_EQ(d2.Size(), 20u);
        d2.Load(f2, kNome);
        EXPECT_EQ(d2.pCRC32, 0x01020304);
        EXPECT_EQ(d2.pCompressedSize, 0x100000000ll);
        EXPECT_EQ(d2.pUncompressedSize, 0x200000000ll);
    });
}

TEST(DataDescriptor, FimCurtoEValorImpossivel) {
    Bytes negativo;
    negativo.u32(0).u64(0xFFFFFFFFFFFFFFFFull).u64(0);
    ParaCadaPedaco([&](uint32_t pedaco) {
        TFonteMemoria vazio({}, pedaco);
        EXPECT_THROW(TDataDescriptor64(false).Load(vazio, kNome), EDCLEOD);
        TFonteMemoria onze(std::vector<uint8_t>(11, 0), pedaco);
        EXPECT_THROW(TDataDescriptor64(false).Load(onze, kNome), EFileRead);
        TFonteMemoria dezenove(std::vector<uint8_t>(19, 0), pedaco);
        EXPECT_THROW(TDataDescriptor64(true).Load(dezenove, kNome), EFileRead);
        TFonteMemoria f(negativo.v, pedaco);
        EXPECT_THROW(TDataDescriptor64(true).Load(f, kNome), EDCLExplode);
    });
}
