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

# The movies with sound: the logo of the showcase, and the start-up chain's
# maker's logo (played muted), opening and title background, a few seconds
# each. qv_sound_movie(<name> <size> <seconds> <tone Hz> <volume> <picture expression>)
# The maker's logo is drawn at its own size, so it is made at the game's.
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
qv_sound_movie(Pavon_logo 1024x576 2 440 0.2 "geq=r='255*lt(hypot(X-512,Y-288),64+96*T)':g='200*lt(hypot(X-512,Y-288),64+96*T)':b='120+100*lt(hypot(X-512,Y-288),48+96*T)'")
qv_sound_movie(opening 320x180 3 392 0.2 "geq=r='40+180*T/3':g='60+60*sin(X/30+T*2)':b='160-Y/2'")
qv_sound_movie(Title 320x180 2 330 0.2 "geq=r='30+20*sin(Y/20+T)':g='40+30*cos(X/25-T)':b='120+60*T/2'")
set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${_qv_sparkle} ${_qv_sound_movies})
