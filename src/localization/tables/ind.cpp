// Indonesian text table (code "IND"): the 68 texts in TextKey order, translated from the
// English table. Leans on text_key.h for RawTable and the entry order; entry
// Diamond_txt_info keeps the website marker that the lookup fills in.
#include "localization/text_key.h"

namespace localization {

const RawTable kIndRaw = {{
    // 0 GangnamStyle
    "Gangnam Style",
    // 1 HouseDancing
    "Tari House",
    // 2 HipHopDance
    "Tari Hip Hop",
    // 3 SalsaDancing
    "Tari Salsa",
    // 4 SambaDancing
    "Tari Samba",
    // 5 StyleDancing
    "Tari Gaya",
    // 6 ShareTitle
    "Unduh Tarvosh Game",
    // 7 ShareContent
    "Nikmati Bermain Tarvosh Game di Google Play",
    // 8 play
    "Main",
    // 9 getdiamond
    "Dapatkan Lebih Banyak Berlian",
    // 10 shareGame
    "Bagikan Game",
    // 11 gotoWebsite
    "Kunjungi Situs Web",
    // 12 Options
    "Opsi",
    // 13 Exit
    "Keluar",
    // 14 WrongcodeMessage
    "Kode Salah",
    // 15 ShareCode
    "Kode Berlian untuk Tarvosh Game",
    // 16 gotoLevel
    "Masuk ke Level",
    // 17 backtomainmenu
    "Kembali ke Menu",
    // 18 Diamond_txt_info
    "Ada 3 cara untuk mendapatkan lebih banyak koin:\n"
    "- Tonton video singkat\n"
    "- Dapatkan kode hadiah berlian dari situs web resmi kami {website}\n"
    "- Bagikan game ini kepada teman-teman Anda, lalu kirim dan terima kode berlian bersama mereka",
    // 19 Watch_Video
    "Tonton Video",
    // 20 Givecodeto_friend
    "Berikan kode ini kepada teman-teman Anda untuk memberi mereka Berlian",
    // 21 Share_Code
    "Bagikan Kode",
    // 22 Entercodefroma_friend
    "Untuk mendapatkan Berlian, masukkan kode dari teman atau dari situs web kami",
    // 23 ActivateCodeWebsite
    "Aktifkan Kode dari Situs Web",
    // 24 ActivateCodeFriend
    "Aktifkan Kode dari Teman",
    // 25 Language
    "Bahasa",
    // 26 Music
    "Musik",
    // 27 Sound
    "Suara",
    // 28 Rate_us
    "Beri Nilai",
    // 29 Rate_us_txt
    "Silakan Beri Kami Nilai",
    // 30 continuegame
    "Lanjutkan",
    // 31 restartgame
    "Mulai Ulang",
    // 32 Back
    "Kembali",
    // 33 txtDiamondHead
    "Untuk Lewat, Anda Harus Membayar Saya 1 Berlian",
    // 34 Pay
    "Bayar Satu Berlian",
    // 35 txtGetMoreDiamonds
    "Dapatkan Lebih Banyak Berlian",
    // 36 EndGame
    "Akhiri Permainan",
    // 37 txtWatchVideo
    "Tonton Video untuk Mendapatkan Berlian",
    // 38 Watch
    "Tonton",
    // 39 txtpayandcontinue
    "Bayar Satu Berlian dan Lanjutkan",
    // 40 TryAgain
    "Coba Lagi",
    // 41 Wasted
    "Pemain Sedang Jatuh",
    // 42 ExitConferm
    "Apakah Anda ingin keluar?",
    // 43 Ok
    "Oke",
    // 44 Cancel
    "Batal",
    // 45 txtnointernet
    "Silakan Periksa Koneksi Internet!",
    // 46 Recheckinternet
    "Periksa Ulang Internet",
    // 47 Collected
    "Terkumpul",
    // 48 PleaseWait
    "Mohon Tunggu",
    // 49 txtwhyloadingscene
    "Mengapa saya melihat ini?\n"
    "Ini adalah game lengkap dengan banyak data yang perlu dimuat.\n"
    "Kecepatan pemuatan tergantung pada ponsel Anda.\n"
    "Jika Anda butuh bantuan, hubungi kami:",
    // 50 GameOver
    "Permainan Berakhir",
    // 51 waitforseconds
    "Proses ini bisa memakan waktu antara 15 hingga 90 detik, tergantung ponsel Anda",
    // 52 Cave
    "Gua",
    // 53 Castle
    "Kastil",
    // 54 City
    "Kota",
    // 55 Winter
    "Musim Dingin",
    // 56 txtVideoNotReady
    "Silakan coba lagi setelah 30 detik",
    // 57 TarvoshGame
    "Tarvosh Game",
    // 58 MagicCarpet
    "Karpet Ajaib",
    // 59 Genie
    "Jin",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Tarvosh Game: Edisi Lengkap",
    // 62 GooglePlay_Short_des
    "Game Lengkap Tarvosh bersama Selvara, Jin, dan Morduk",
    // 63 GooglePlay_Long_des
    "Naiki Karpet Ajaib bersama Putri Selvara. Cari Lampu Ajaib di dalam Gua Keajaiban.\n"
    "Kini game ini berisi 100 level dalam 4 peta",
    // 64 Cave_des
    "Gua Keajaiban: Carilah Lampu Ajaib, tetapi berhati-hatilah karena ada monster-monster ajaib "
    "di dalam gua. Usahakan agar berlian Anda tidak hilang.",
    // 65 Castle_des
    "Kastil: Berjalanlah di dalam Kastil bersama Jin yang akan membantu Anda mengalahkan "
    "musuh-musuh Anda. Kumpulkan harta karun dari kastil.",
    // 66 City_des
    "Kota: Naiki karpet ajaib bersama putri Anda, carilah koin, dan hindari rintangan. Anda bisa "
    "mempercepat laju karpet atau menghentikannya untuk mencari harta karun.",
    // 67 Winter_des
    "Musim Dingin: Musim dingin telah tiba dan monster-monster raksasa bergerak di mana-mana. "
    "Cobalah untuk menghindari mereka.",
}};

}  // namespace localization
