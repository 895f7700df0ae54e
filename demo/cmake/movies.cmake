# The demo's movies, made at build time by the ffmpeg program: an alpha
# movie (colour above, transparency below) of a glowing disc that drifts
# across, and the movies with sound below. All keep the engine's ".dat" name;
# the player finds the container by probing.
find_program(QV_FFMPEG ffmpeg REQUIRED)
set(_qv_movie_dir ${QV_GAME_DIR}/Resource/Movie)
set(_qv_sparkle ${_qv_movie_dir}/sparkle.dat)
add_custom_command(
  OUTPUT ${_qv_sparkle}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_qv_movie_dir}
  COMMAND ${QV_FFMPEG} -v error -y
          -f lavfi -i "nullsrc=s=160x180:r=24:d=3,format=rgb24,geq=r='if(lt(Y,90),255,255*max(0,1-hypot(X-80-50*sin(T*2),Y-135)/40))':g='if(lt(Y,90),220-Y,0)':b='if(lt(Y,90),120+X/2,0)'"
          -c:v mpeg4 -q:v 2 -pix_fmt yuv420p -f matroska ${_qv_sparkle}
  COMMENT "Generating the demo's alpha movie"
  VERBATIM)

# The showcase's logo, a movie with sound of a few seconds.
# qv_sound_movie(<name> <size> <seconds> <tone Hz> <volume> <picture expression>)
set(_qv_sound_movies)
function(qv_sound_movie name size seconds tone volume picture)
  set(_out ${_qv_movie_dir}/${name}.dat)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_qv_movie_dir}
    COMMAND ${QV_FFMPEG} -v error -y
            -f lavfi -i "nullsrc=s=${size}:r=24:d=${seconds},format=rgb24,${picture}"
            -f lavfi -i "sine=frequency=${tone}:duration=${seconds},volume=${volume}"
            -c:v mpeg4 -q:v 3 -pix_fmt yuv420p -c:a libvorbis -f matroska ${_out}
    COMMENT "Generating the demo's movie ${name}"
    VERBATIM)
  set(_qv_sound_movies ${_qv_sound_movies} ${_out} PARENT_SCOPE)
endfunction()
qv_sound_movie(logo 320x180 2 523 0.3 "geq=r='128+100*sin(X/20+T*3)':g='90+60*cos(Y/15-T*2)':b='200-X/4'")

# The start-up chain's designed movies and the title's background, cut from
# stills that qvpicgen draws after demo/pictures/movie-stills.txt (the title's
# also from the title screen's own pictures). The maker's logo (played muted):
# the mark from the first frame, the maker's name fading in under it, all
# fading out at the end; it is drawn at its own size, so it is made at the
# game's. The opening, over the title song: 葵, then 澪, each
# sliding in with her name, then the game's title over the morning sky.
set(_qv_stills_list ${CMAKE_SOURCE_DIR}/demo/pictures/movie-stills.txt)
set(_qv_stills_dir ${CMAKE_BINARY_DIR}/movie-stills)
set(_qv_stills)
foreach(_still logo_mark logo_name op_sky op_aoi op_mio op_title title_light)
  list(APPEND _qv_stills ${_qv_stills_dir}/${_still}.png)
endforeach()
add_custom_command(
  OUTPUT ${_qv_stills}
  COMMAND qvpicgen ${_qv_stills_list} ${_qv_stills_dir}
  DEPENDS qvpicgen ${_qv_stills_list}
  COMMENT "Drawing the stills of the demo's designed movies"
  VERBATIM)
# qv_cut_movie(<name> INPUTS <ffmpeg inputs> FILTER <filter graph>
#              OUTPUT <ffmpeg output options> DEPENDS <files>)
# Cuts <name>.dat in the movie folder from its inputs with one filter graph.
set(_qv_cut_movies)
function(qv_cut_movie name)
  cmake_parse_arguments(PARSE_ARGV 1 _movie "" "FILTER" "INPUTS;OUTPUT;DEPENDS")
  set(_out ${_qv_movie_dir}/${name}.dat)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_qv_movie_dir}
    COMMAND ${QV_FFMPEG} -v error -y ${_movie_INPUTS} -filter_complex "${_movie_FILTER}" ${_movie_OUTPUT}
            -f matroska ${_out}
    DEPENDS ${_movie_DEPENDS}
    COMMENT "Generating the demo's movie ${name}"
    VERBATIM)
  set(_qv_cut_movies ${_qv_cut_movies} ${_out} PARENT_SCOPE)
endfunction()
qv_cut_movie(Pavon_logo
  INPUTS -i ${_qv_stills_dir}/logo_mark.png -i ${_qv_stills_dir}/logo_name.png
         -f lavfi -i "sine=frequency=660:duration=2,volume=0.15,afade=out:st=1:d=1"
  FILTER "[0:v]loop=47:1:0,setpts=N/24/TB[mark];[1:v]format=rgba,loop=47:1:0,setpts=N/24/TB,fade=in:st=0.3:d=0.6:alpha=1[name];[mark][name]overlay,fade=out:st=1.6:d=0.4,format=yuv420p[v]"
  OUTPUT -map "[v]" -map 2:a -c:v mpeg4 -q:v 3 -c:a libvorbis -t 2
  DEPENDS ${_qv_stills})
# The opening is scaled by the movie screen: made at 640 x 360 (each still
# read and scaled once, then repeated), it is cut and decoded at a fraction
# of the game size's cost.
qv_cut_movie(opening
  INPUTS -i ${_qv_stills_dir}/op_sky.png -i ${_qv_stills_dir}/op_aoi.png -i ${_qv_stills_dir}/op_mio.png
         -i ${_qv_stills_dir}/op_title.png -i ${QV_GAME_DIR}/Resource/Sound/BGM/bgm_title.ogg
  FILTER "[0:v]scale=640:360,loop=119:1:0,setpts=N/24/TB[sky];[1:v]scale=640:360,format=rgba,loop=119:1:0,setpts=N/24/TB,fade=in:st=0:d=0.3:alpha=1,fade=out:st=1.3:d=0.3:alpha=1[aoi];[2:v]scale=640:360,format=rgba,loop=119:1:0,setpts=N/24/TB,fade=in:st=1.6:d=0.3:alpha=1,fade=out:st=2.9:d=0.3:alpha=1[mio];[3:v]scale=640:360,format=rgba,loop=119:1:0,setpts=N/24/TB,fade=in:st=3.2:d=0.5:alpha=1[title];[sky][aoi]overlay=x='-125+min(125,t*375)':y=0:enable='lt(t,1.6)'[a];[a][mio]overlay=x='125-min(125,max(0,t-1.6)*375)':y=0:enable='between(t,1.6,3.2)'[b];[b][title]overlay=enable='gte(t,3.2)',fade=out:st=4.5:d=0.5,format=yuv420p[v];[4:a]atrim=0:5,afade=out:st=4:d=1[a_]"
  OUTPUT -map "[v]" -map "[a_]" -c:v mpeg4 -q:v 3 -c:a libvorbis -t 5
  DEPENDS ${_qv_stills} ${QV_GAME_DIR}/Resource/Sound/BGM/bgm_title.ogg)
# The title's background, played each time the title comes back, under the
# title's own song (so it has no sound): the title's picture as the menu
# shows it, the light of its sun swelling slowly over it, then the morning
# that the menu's cover fades from, so that the menu follows without a jump.
# Made at the game's size: the board shows it 1:1.
set(_qv_title_ui ${QV_GAME_DIR}/Resource/Texture/UI/Title)
qv_cut_movie(Title
  INPUTS -i ${_qv_title_ui}/title_bg.png -i ${_qv_stills_dir}/title_light.png -i ${_qv_title_ui}/title_cover.png
  FILTER "[0:v]loop=76:1:0,setpts=N/24/TB[sky];[1:v]format=rgba,loop=76:1:0,setpts=N/24/TB,fade=in:st=0.2:d=2.2:alpha=1[light];[2:v]format=rgba,loop=76:1:0,setpts=N/24/TB,fade=in:st=2.4:d=0.7:alpha=1[morning];[sky][light]overlay[a];[a][morning]overlay,format=yuv420p[v]"
  OUTPUT -map "[v]" -an -c:v mpeg4 -q:v 3 -t 3.2
  DEPENDS ${_qv_stills} ${_qv_title_ui}/title_bg.png ${_qv_title_ui}/title_cover.png)
set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${_qv_sparkle} ${_qv_sound_movies} ${_qv_cut_movies})
